#pragma once
// The two template pickers of the consultation screen: drug templates (frmPhamSelect) and
// order sheets (frmLabSelect). Each lists the active templates of one scope (own,
// department, hospital), narrows them by input code as the doctor types (in memory, on the
// templates loaded once), and imports the ticked ones through the screen's import methods.
// One implementation serves both, with a table of their differences.
#include "platform/data/recordset.h"
#include "workstation/consultation/ports/imports.h"
#include "workstation/consultation/ports/treatmentforms.h"

#include <QDialog>
#include <QString>
#include <vector>

class QFrame;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class Grid;
class KeyPreview;
class OptionButton;
}  // namespace platform::desktop

namespace Templates {

class ConsultationScreen;

// The screen of the window in front (the active window, then any top-level window and the
// windows inside it); null when no window implements it.
ConsultationScreen* findScreen();

enum class PickerKind { Drug, Sheet };

class TemplatePicker : public QDialog {
    Q_OBJECT
public:
    ~TemplatePicker() override;

    PickerKind kind() const { return kind_; }

    // Public fields read by the opener after the modal show (Sheetid is the opener's
    // interface's own).
    QString PerFormBy;
    QString sheetName;
    QString splitFlag;  // order sheets

    // The screen the import goes to; found from the opener or the windows when not set.
    ConsultationScreen* Target = nullptr;

    QFrame* Fra;
    platform::desktop::OptionButton *OptPerson, *OptDept, *OptAll;
    QLineEdit* Text1;
    QPushButton *CmdImp, *CmdExit;
    platform::desktop::Grid* vsFgCliModel;

    void SetUpTemplateGrid();
    void LoadTemplates();
    void FillTemplateGrid();
    void OptionClick(platform::desktop::OptionButton* option);
    void Text1_Change();
    void CmdImp_Click();
    void CmdExit_Click();
    void vsFgCliModel_DblClick();
    void vsFgCliModel_KeyDown(int& keyCode);
    bool rowTicked(int row) const;
    // The loaded templates (null before the first activation and after a close), filtered to
    // the scope on show; the search narrows the rows of the scope read from it.
    const platform::data::RecordsetPtr& templates() const { return rs_; }

protected:
    TemplatePicker(PickerKind kind, QWidget* parent);
    virtual QString& sheetIdField() = 0;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual ConsultationScreen* opener() const { return nullptr; }

private:
    void Form_Activate();
    void applyFilter(bool withSearch);
    void releaseTemplates();
    void importDrugs();
    void importSheets();
    ConsultationScreen* screen() const;

    // A template of the scope on show: its fields as the grid takes them (trimmed where it
    // shows them trimmed; the departments by code, named at each fill).
    struct ScopeRow {
        QString input;  // as the search tests it; none for a Null
        bool inputNull = false;
        QString name, owner, performedBy, id, memo;
        QString costs;              // order sheets: formatted
        bool hospitalWide = false;  // order sheets: isshare 2
    };
    std::vector<ScopeRow> readRows(int fInput) const;
    bool readScope(const std::vector<platform::data::Recordset::Condition>& scope);
    void fillFrom(const std::vector<const ScopeRow*>& rows);

    PickerKind kind_;
    bool activated_ = false;
    platform::data::RecordsetPtr rs_;
    // The rows of the scope in force, read once for all the keystrokes in it (when the
    // templates have every field the filter names), and the search that narrows them.
    std::vector<ScopeRow> scopeRows_;
    std::vector<platform::data::Recordset::Condition> scope_;
    bool scoped_ = false;
    QString search_;
    platform::desktop::KeyPreview* preview_ = nullptr;
};

class frmPhamSelect : public TemplatePicker, public Consultation::frmPhamSelect {
    Q_OBJECT
public:
    explicit frmPhamSelect(QWidget* parent = nullptr);

protected:
    QString& sheetIdField() override { return Sheetid; }
    ConsultationScreen* opener() const override;
};

class frmLabSelect : public TemplatePicker, public Consultation::frmLabSelect {
    Q_OBJECT
public:
    explicit frmLabSelect(QWidget* parent = nullptr);

protected:
    ConsultationScreen* opener() const override;
    QString& sheetIdField() override { return Sheetid; }
};

}  // namespace Templates
