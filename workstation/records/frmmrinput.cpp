/*
 * Builds the dialog that offers the record templates in a grid and hands back the chosen one
 * through MRid and OK. GetAllMrModel fills the grid under VisibilityRule alone, SearchTemplates
 * under the same rule plus the typed text, and both go through fill, which replaces the rows.
 * Enter or a double click on a row leads to pick; rejecting the dialog ends in nothing, which
 * resets the answer. The constructor leaves the grid with its header only, so GetAllMrModel has to
 * be called for the first list.
 */
#include "workstation/records/frmmrinput.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/twips.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/helpers.h"
#include "workstation/records/recordfields.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace Records {

using platform::desktop::Grid;

frmMrInputDialog::frmMrInputDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMrInput"));
    setWindowTitle(QStringLiteral("查询病历模板"));
    auto* label = new QLabel(QStringLiteral("拼音或编码:"), this);
    placeTwips(label, 120, 150, 1100, 300);
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    placeTwips(txtInput, 1250, 100, 2500, 330);
    vsFm = new Grid(this);
    vsFm->setObjectName(QStringLiteral("vsFm"));
    placeTwips(vsFm, 60, 540, 6400, 4200);
    resize(platform::desktop::twipsToPixelsX(6560, this), platform::desktop::twipsToPixelsY(4900, this));
    InitTemplateGrid();

    new platform::desktop::EnterAsTab(txtInput);
    connect(txtInput, &QLineEdit::textChanged, this, &frmMrInputDialog::SearchTemplates);
    connect(vsFm, &Grid::keyDown, this, [this](int& key, int) {
        if (key == platform::desktop::key::Return && vsFm->rows() > 1)
            pick();
    });
    // A double click on a list without templates closes the dialog as not chosen.
    connect(vsFm, &Grid::dblClick, this, [this] {
        if (vsFm->rows() > 1)
            pick();
        else
            nothing();
    });
}

void frmMrInputDialog::InitTemplateGrid()
{
    vsFm->setFixedRows(1);
    vsFm->setFixedCols(0);
    vsFm->setEditable(Grid::Editable::None);
    vsFm->setFormatString(QStringLiteral("ID|<模板名称|<诊断|<医生|代码|拼音码"));
    vsFm->setRows(1);
    vsFm->setColWidth(1, 2500);
    vsFm->setColWidth(2, 2500);
    vsFm->setColWidth(3, 1000);
    for (int c : {0, 4, 5})
        vsFm->setColHidden(c, true);
    vsFm->setCellAlignment(0, 0, 0, 3, Qt::AlignCenter);
}

// Property 1 admits everybody, 2 the user's own department, and anything but 0 the user's own
// templates. The parts are joined with "or", so a caller that adds an "and" must bracket the whole
// rule, as SearchTemplates does.
QString frmMrInputDialog::VisibilityRule()
{
    return QStringLiteral(" Property = 1 or (property =2 and dept_Code = '") +
           glbPublic::EscapeQuotes(glbPublic::gUserDeptCode) + QStringLiteral("') or (login_id = '") +
           glbPublic::EscapeQuotes(glbPublic::gLoginId) + QStringLiteral("' and Property <> 0)");
}

void frmMrInputDialog::GetAllMrModel() { fill(VisibilityRule()); }

void frmMrInputDialog::SearchTemplates()
{
    const QString text = txtInput->text();
    if (text.isEmpty())
        return;
    // Typing "gm" searches for '%GM%', which matches anywhere in either code.
    const QString pattern = glbPublic::EscapeQuotes(text.toUpper());
    fill(u'(' + VisibilityRule() + QStringLiteral(") and (input_code like '%") + pattern +
         QStringLiteral("%' or model_code like '%") + pattern + QStringLiteral("%')"));
}

void frmMrInputDialog::fill(const QString& condition)
{
    try {
        vsFm->setRows(1);
        const auto rs = glbPublic::SelectMrModels(condition);
        if (!rs)
            return;  // reported by the query
        static const char* const columns[] = {"model_id", "model_name", "Diagnosis", "Creater", "model_code",
                                              "input_code"};
        // The positions are looked up once for all rows. The order of the names is the order of
        // the grid's columns, and pick relies on model_id being in column 0.
        int index[6];
        for (int c = 0; c < 6; ++c)
            index[c] = rs->fieldIndex(QString::fromLatin1(columns[c]));
        vsFm->setUpdatesEnabled(false);
        vsFm->setRows(1 + int(rs->recordCount()));
        for (int r = 1; !rs->eof(); rs->moveNext(), ++r)
            for (int c = 0; c < 6; ++c)
                vsFm->setTextMatrix(r, c, rs->text(index[c]));
        vsFm->setUpdatesEnabled(true);
        rs->close();
        // With the first match selected, Enter in the grid picks it without a move.
        if (vsFm->rows() > 1)
            vsFm->setRow(1);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmMrInputDialog::pick()
{
    const int r = vsFm->row();
    if (r < 1 || r >= vsFm->rows())
        return;
    MRid = vsFm->textMatrix(r, 0).toInt();
    OK = true;
    accept();
}

void frmMrInputDialog::nothing()
{
    MRid = 0;
    OK = false;
    // The base class is called directly, because this class's own reject leads back here.
    QDialog::reject();
}

void frmMrInputDialog::reject() { nothing(); }

void frmMrInputDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the search box and the list, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

}  // namespace Records
