#pragma once
// frmMrInput: the record-template picker of the consultation screen. Lists the templates the
// user may use, narrows them by input code or template code on every change of the search
// text, and answers through OK and MRid.
#include "workstation/consultation/ports/tabs.h"

#include <QDialog>

class QLineEdit;

namespace platform::desktop {
class Grid;
}

namespace Records {

class frmMrInputDialog : public QDialog, public Consultation::frmMrInput {
    Q_OBJECT
public:
    explicit frmMrInputDialog(QWidget* parent = nullptr);

    QLineEdit* txtInput;
    platform::desktop::Grid* vsFm;

    void GetAllMrModel() override;
    void InitTemplateGrid();
    void SearchTemplates();
    // The condition of the templates the user may use.
    static QString VisibilityRule();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const QString& condition);
    void pick();
    void nothing();
};

}  // namespace Records
