#pragma once
// The printable follow-up sheets FrmPrtGxySf (hypertension) and FrmPrtTnbSf (diabetes): an A4
// page of labels in the layout of the printed follow-up record, four visit columns, filled
// from the follow-up table and printed on the default printer. A year of more than four
// visits goes onto further pages of four; the window shows the first page.
#include "workstation/followup/frmsf.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QPainter;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace platform::data {
class Recordset;
}

namespace platform::printing {
class Document;
}

namespace FollowUp {

class FrmPrtSf : public QWidget, public FollowUpSheet {
    Q_OBJECT
public:
    explicit FrmPrtSf(Disease disease, QWidget* parent = nullptr);

    // Puts every cell and the name line back to its template, then fills the visit columns
    // from the live records of the condition (a text beginning " and "), ordered by sfrq.
    void GetPrnDetail(const QString& condition) override;
    void setPatientName(const QString& name, const QString& caption, bool autoSize) override;
    // Prints every page onto the default printer, A4 portrait, over the printable area.
    void print();

    static QString SplitStrBm(QString& codes);
    static QString SplitStrQT(QString& names);

    // The statement of a condition.
    QString statement(const QString& condition) const;
    // The cell's text on a page (0-based) in a visit column (0-3); the template when the
    // page holds no visit.
    QString cellText(const QString& cell, int column, int page = 0) const;
    int pageCount() const { return int(pages_.size()); }

    QWidget* Picture1 = nullptr;
    QLineEdit* TxtName = nullptr;
    QLabel* LblName = nullptr;
    QLabel* LblTitle = nullptr;
    QPushButton* CmdPrint = nullptr;

    // One page: the texts of every cell array, four columns each.
    using Page = QHash<QString, QStringList>;

private:
    void build();
    Page blankPage() const;
    void show(const Page& page);
    // The shown page on the print document's current page: the ruling and the labels' texts,
    // the page's pixels scaled onto the A4 paper.
    void writePage(platform::printing::Document& doc) const;
    void fillGxy(Page& page, int col, const platform::data::Recordset& rs) const;
    void fillTnb(Page& page, int col, const platform::data::Recordset& rs) const;

    Disease disease_;
    QHash<QString, QString> templates_;
    QHash<QString, std::vector<QLabel*>> cells_;
    std::vector<Page> pages_;
    QScrollArea* scroll_ = nullptr;
};

class FrmPrtGxySf : public FrmPrtSf {
    Q_OBJECT
public:
    explicit FrmPrtGxySf(QWidget* parent = nullptr) : FrmPrtSf(Disease::Hypertension, parent) {}
};

class FrmPrtTnbSf : public FrmPrtSf {
    Q_OBJECT
public:
    explicit FrmPrtTnbSf(QWidget* parent = nullptr) : FrmPrtSf(Disease::Diabetes, parent) {}
};

}  // namespace FollowUp
