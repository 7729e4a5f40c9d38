// Saving and cancelling in the template windows.
#include "workstation/templates/templatewindow.h"

#include "platform/automation/error.h"
#include "platform/automation/hresult.h"
#include "platform/data/connection.h"
#include "platform/desktop/focus.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/templates/templatesql.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace seams = platform::seams;
namespace rt = platform::runtime;

namespace Templates {

namespace {

// Text goes into the inserts through this one helper, so a'b is written as 'a''b'. Values appended
// without it have to be bare numbers already, from idText, numberText or QString::number.
QString q(const QString& text)
{
    return u'\'' + Sql::quoted(text) + u'\'';
}

void hint(QWidget* parent, const QString& text, const QString& title = QStringLiteral("提示"))
{
    seams::msgBox(parent, text, seams::vbInformation, title);
}

}  // namespace

// Checks the input, then the stored row, and only then opens one transaction that deletes the old
// rows of an edited template and inserts the whole template again. A failed check returns before
// that transaction, so nothing is written and the window stays in its editing state.
void TemplateWindow::cmdSave_Click()
{
    using platform::desktop::Grid;
    Grid& g = *vfgLabItems;
    // Both live outside the try so that the catch can see whether a transaction is open and roll
    // it back.
    std::shared_ptr<platform::data::Connection> conn;
    bool begun = false;
    try {
        if (!isDrug())
            conn = fennrow_core::RequireConnection();
        // Row 0 is the heading, so a grid without item lines still counts one row.
        if (g.rows() <= 1) {
            hint(this, QStringLiteral("项目里没有数据，不能保存!"));
            return;
        }
        if (txtLab[2]->text().isEmpty()) {
            hint(this, QStringLiteral("请输入模板名称!"));
            txtLab[2]->setFocus();
            return;
        }
        // The test is on the department code kept beside the box, not on the text shown, because
        // the code is what goes into performed_by. A ticked ChkCli waives it.
        if (!isDrug() && txtLabTag[0].isEmpty() && ChkCli->value() != 1) {
            hint(this, QStringLiteral("请输入科室名称!"));
            txtLab[0]->setFocus();
            return;
        }
        if (txtLab[1]->text().isEmpty()) {
            hint(this, QStringLiteral("请输入输入码!"));
            txtLab[1]->setFocus();
            return;
        }
        // Values from the options and boxes.
        const int isuse = OptDisable->value() ? 0 : 1;
        // 0 is the user's own scope, 1 the department, 2 the hospital. A disabled template gets
        // isshare 0 together with isuse 0. On an edit the stored value replaces this one further
        // down.
        int isshare = 0;
        if (OptDisable->value() || OptPerson->value())
            isshare = 0;
        else if (OptDept->value())
            isshare = 1;
        else if (OptAll->value())
            isshare = 2;
        QString sqdType, examClass, splitFlag, costs;
        QString prescType;
        if (isDrug()) {
            try {
                prescType = Common::GetPrescTypeId(CobPrescType->currentText());
            } catch (...) {
                // a type list that was never filled names no type
                prescType.clear();
            }
        } else {
            splitFlag = ChkCli->value() == 1 ? QStringLiteral("1") : QStringLiteral("0");
            // ChkJY is tested first: with both boxes ticked the type is C, with neither it is
            // empty.
            sqdType = ChkJY->value() == 1 ? QStringLiteral("C") : ChkJc->value() == 1 ? QStringLiteral("D") : QString();
            examClass = CobType->currentText();
        }
        if (isDrug())
            conn = fennrow_core::RequireConnection();

        // The spelling must match the state mnuEditLab_Click sets; any other text here would make
        // an edit save as a new template.
        const bool edit = WindowState == u"Editting";
        const bool rightZ = glbPublic::gRights.contains(u'Z');
        QString op = rt::Trim(glbPublic::gLoginId);
        QString orderby = glbPublic::gUserDeptCode;
        QString oldId;
        bool storedFound = false;
        if (edit) {
            // idText raises here, ahead of the first delete, if the loaded id is no whole number;
            // after it the id can be appended without quotes.
            oldId = Sql::idText(txtLabTag[2]);
            auto rs = conn->execute(QStringLiteral("select * from outpdoctor.dbo.%1 where lab_sheet_id=").arg(masterTable()) +
                                    oldId);
            QString storedOp;
            if (rs->isOpen() && !rs->eof()) {
                storedFound = true;
                storedOp = rt::Trim(Sql::text(*rs, QStringLiteral("Operator")));
                // An edit keeps the stored scope, while isuse still follows the options.
                isshare = int(rt::Val(Sql::text(*rs, QStringLiteral("IsShare"))));
                // A "Z" user saves under the stored operator and department, so correcting a
                // template does not take it away from its creator.
                if (rightZ) {
                    op = storedOp;
                    orderby = rt::Trim(Sql::text(*rs, QStringLiteral("orderby")));
                }
            } else if (rightZ) {
                storedOp = op;  // a row gone meanwhile: the "Z" user becomes its owner
            }
            // For a "Z" user both sides are equal by now. For others a row that is gone leaves
            // storedOp empty, which also ends here when a login is set.
            if (storedOp != op) {
                hint(this, QStringLiteral("不是您做的模板不能修改其他人员做的模板."), QString::fromUtf16(Fennrow::ProgramTitle));
                return;
            }
        }

        // The lines, each cell trimmed.
        std::vector<QStringList> lines;
        // Starts at 1 to skip the heading row.
        for (int r = 1; r < g.rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.cols(); ++c)
                cells << rt::Trim(g.textMatrix(r, c));
            lines.push_back(cells);
        }
        std::vector<QString> amounts;
        if (!isDrug()) {
            // Amounts and the sheet price reach the statements only as numbers.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const auto amount = Sql::numberText(lines[i][6]);
                if (!amount) {
                    hint(this, QStringLiteral("第%1行项目<%2>的数量不是数字，不能保存!").arg(i + 1).arg(lines[i][2]));
                    return;
                }
                amounts.push_back(*amount);
            }
            // When the label holds no number, the total is worked out again and read once more; if
            // that still gives none, the price is saved as 0.
            auto cost = Sql::numberText(LblCost->text());
            if (!cost) {
                UpdateTotalCost();
                cost = Sql::numberText(LblCost->text());
            }
            costs = cost.value_or(QStringLiteral("0"));
        }

        conn->beginTransaction();
        // Set only once the transaction is open, so the catch does not roll back one that failed
        // to begin.
        begun = true;
        if (edit) {
            if (isDrug()) {
                conn->execute(QStringLiteral("delete outpdoctor.dbo.outp_pham_items where lab_sheet_id=") + oldId);
                qint64 removed = 0;
                conn->execute(QStringLiteral("delete outpdoctor.dbo.outp_Pham_master where lab_sheet_id=") + oldId, &removed);
                // The row was there at the check above but the delete found none, so another save
                // or delete came between. A drug edit moves the template to a new id: if 12 became
                // 57 meanwhile, deleting 12 removes 0 rows. Raising here rolls back instead of
                // inserting a second copy.
                if (storedFound && removed == 0)
                    throw platform::automation::Error(platform::automation::hr::Fail,
                                                      QStringLiteral("模板已被其他人员修改或删除，本次修改没有保存。"),
                                                      objectName());
            } else {
                conn->execute(QStringLiteral("delete outpdoctor.dbo.outp_sheet_items where lab_sheet_id=") + oldId);
                conn->execute(QStringLiteral("delete outpdoctor.dbo.outp_sheet_master where lab_sheet_id=") + oldId);
            }
        }
        // An edited order sheet keeps its old id and drops the number fetched here; an edited drug
        // template takes the new one.
        auto seq = conn->execute(isDrug() ? QStringLiteral("outpdoctor.dbo.get_sequence 2 ")
                                          : QStringLiteral("outpdoctor.dbo.get_sequence "));
        QString id = seq->isOpen() && !seq->eof() ? Sql::text(*seq, QStringLiteral("Current_No")) : QString();
        if (!isDrug() && edit)
            id = oldId;
        // An empty sequence result raises here, and the rollback brings back the rows deleted
        // above.
        id = Sql::idText(id);
        const QString dept = txtLabTag[0];
        if (isDrug()) {
            conn->execute(QStringLiteral("Insert into outpdoctor.dbo.outp_pham_master(lab_sheet_id,performed_by,sheet_name,"
                                         "Input,orderby,operator,isshare,isuse,presc_type,memo) values(") +
                          id + u',' + q(dept) + u',' + q(txtLab[2]->text()) + u',' + q(txtLab[1]->text()) + u',' +
                          q(orderby) + u',' + q(rt::Trim(op)) + u',' + QString::number(isshare) + u',' +
                          QString::number(isuse) + u',' + q(prescType) + u',' + q(txtLab[3]->text()) + u')');
            // Grid columns in the order of the insert's column list from lab_item_code on: column
            // 4 is the code, 2 the name, 5 the class, 3 the specification, and 6 to 12 follow in
            // place. Changing the grid's columns means changing this list.
            const int cols[] = {4, 2, 5, 3, 6, 7, 8, 9, 10, 11, 12};
            // Lines are numbered by their position, so the first is item 1 whatever its first cell
            // shows.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                QString sql = QStringLiteral(" Insert into outpdoctor.dbo.outp_pham_items(lab_sheet_id,lab_item_no,"
                                             "lab_item_code,lab_item_name,item_class,item_spec,dosage,dos_units,"
                                             "frequency,usage,item_amount,package_units,packspec) values('") +
                              id + QStringLiteral("',") + QString::number(i + 1);
                for (int c : cols)
                    sql += u',' + q(c < lines[i].size() ? lines[i][c] : QString());
                conn->execute(sql + u')');
            }
        } else {
            conn->execute(QStringLiteral("Insert into outpdoctor.dbo.outp_sheet_master(lab_sheet_id,performed_by,sheet_name,"
                                         "Input,orderby,operator,isshare,isuse,splitflag,costs,sqd_type,Exam_class) values(") +
                          id + u',' + q(dept) + u',' + q(txtLab[2]->text()) + u',' + q(txtLab[1]->text()) + u',' +
                          q(orderby) + u',' + q(op) + u',' + QString::number(isshare) + u',' + QString::number(isuse) +
                          u',' + q(splitFlag) + u',' + costs + u',' + q(sqdType) + u',' + q(examClass) + u')');
            for (std::size_t i = 0; i < lines.size(); ++i)
                conn->execute(QStringLiteral(" Insert into outpdoctor.dbo.outp_sheet_items(lab_sheet_id,lab_item_no,"
                                             "lab_item_code,lab_item_name,item_class,item_spec,item_amount) values('") +
                              id + QStringLiteral("',") + QString::number(i + 1) + u',' + q(lines[i][4]) + u',' +
                              q(lines[i][2]) + u',' + q(lines[i][5]) + u',' + q(lines[i][3]) + u',' + amounts[i] + u')');
        }
        conn->commitTransaction();
        // Cleared right after the commit, so a failure in the refill below is reported without
        // rolling back a finished transaction.
        begun = false;
        if (editing()) {
            SetUpItemGrid();
            // the tree and the template read back on the connection that wrote them
            fillTemplateTree(isDrug() ? QString() : QStringLiteral(" and Lab_sheet_id='") + id + u'\'', conn);
        }
        conn.reset();
        setViewing();
    } catch (...) {
        // Read before the rollback, which may raise an error of its own.
        const auto err = glbPublic::CaughtError();
        if (begun && conn) {
            try {
                conn->rollbackTransaction();
            } catch (...) {
                // the error being reported is the one above; a failed rollback adds nothing
            }
        }
        glbPublic::ReportError(err);
    }
}

void TemplateWindow::CmdCancel_Click()
{
    QTreeWidgetItem* node = selectedNode();
    if (!node) {
        try {
            ClearTemplateView();
        } catch (...) {
            // a clear that fails leaves the view as it was
        }
        return;
    }
    if (node->text(0).isEmpty())
        return;
    // Loading the selected template again from its tag is what discards the changes; no copy of
    // the earlier values is kept here.
    try {
        LoadAny(node->text(0), node->data(0, Qt::UserRole).toString());
    } catch (...) {
        // the load has reported its own error; the view stays as it was
    }
    setViewing();
}

}  // namespace Templates
