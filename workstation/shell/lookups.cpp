/*
 * Turns a typed input code into a code and a name from one of three sources. Departments come from
 * a database query and Chinese-medicine diagnoses from a scan of the cached list; both take a
 * single match directly and open the frmCode list for several. Areas, contract units and ICD-10
 * diagnoses go to a library object, whose FindByPym does the search and whose properties then hold
 * the entry. Departments are handed back through two globals, the others through reference
 * parameters.
 */
#include "workstation/shell/lookups.h"

#include "platform/automation/classstore.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/database.h"
#include "workstation/core/caches.h"
#include "workstation/core/rows.h"
#include "workstation/shell/frmcode.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/shellsql.h"

#include <QHeaderView>
#include <memory>
#include <vector>

using namespace fennrow_core;
namespace rt = platform::runtime;
using platform::automation::ObjectPtr;

namespace {

// FindByPym of a new object of the library class over the program folder's file.
bool findByPym(ObjectPtr& object, const char* progId, const QString& typed)
{
    // The object goes back to the caller because the found entry is read from its properties after
    // the call.
    object = platform::automation::createObject(QString::fromLatin1(progId));
    QVariantList args{typed, Fennrow::programFolder()};
    return object->call(u"FindByPym", args).toBool();
}

// The result is a cancel flag, so a found entry returns False. An empty text or a trapped error
// also returns False, which leaves the user free to leave the box; True is left for a search that
// found nothing.
bool pickCodeName(const char* progId, const QString& typed, Common::PickedCodeName& result)
{
    if (typed.isEmpty())
        return false;
    try {
        ObjectPtr input;
        if (findByPym(input, progId, typed)) {
            result.Code = input->get(u"ItemCode").toString();
            result.Name = input->get(u"ItemName").toString();
            return false;
        }
        return true;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return false;
}

}  // namespace

namespace Common {

QString gPickedDeptCode;
QString gPickedDeptName;

bool PickDeptByInputCode(const QString& typed)
{
    platform::data::RecordsetPtr rs;
    bool taken = false;
    try {
        auto conn = RequireConnection();
        rs = ShellSql::deptsByInputCode(*conn, rt::Trim(typed));
        // A recordset that is not open counts as no match. The globals then keep the department of
        // an earlier look-up, so they are valid only after a True result.
        const qsizetype n = rs->isOpen() ? rs->recordCount() : 0;
        if (n == 1) {
            gPickedDeptCode = TrimmedText(*rs, QStringLiteral("dept_Code"));
            gPickedDeptName = TrimmedText(*rs, QStringLiteral("dept_name"));
            taken = true;
        } else if (n > 1) {
            frmCode pick;
            pick.NtName = QStringLiteral("DEPTNAME");
            // The list works on this same recordset, so it is closed only after the modal dialog
            // has ended.
            pick.Nts = rs;
            pick.GetItems2();
            platform::seams::showModal(&pick);
            // Copied whether or not the user confirmed; pick.OK alone decides the return value.
            gPickedDeptCode = pick.ItemCode;
            gPickedDeptName = pick.ItemName;
            taken = pick.OK;
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
        return false;
    }
    return taken;
}

bool PickCnDiagnosis(const QString& typed, QString& code, QString& mainCode, QString& name)
{
    // Declared outside the try so that the catch can destroy the dialog before the error is
    // reported.
    std::unique_ptr<frmCode> pick;
    try {
        const QString t = RemoveLineBreaks(typed).toUpper();
        // The matches; the list is made only when there are several.
        std::vector<const CnDiagnosisEntry*> matches;
        for (const CnDiagnosisEntry& e : CnDiagnoses()) {
            // Trimmed of blanks and compared without copies: this runs over every entry.
            QStringView input(e.InputCode);
            while (input.startsWith(u' '))
                input = input.mid(1);
            while (input.endsWith(u' '))
                input.chop(1);
            // A match anywhere in the code counts: "b" becomes "B" and finds " ABC ". An empty
            // text is contained in every code, so it matches each entry whose input code is not
            // blank.
            if (!input.isEmpty() && input.contains(t, Qt::CaseInsensitive)) {
                matches.push_back(&e);
                // Overwritten at each match, so after the loop they hold the last one. That is the
                // answer for a single match; with several, the confirmed row replaces it, and
                // after a cancelled list the caller must go by the False result.
                code = mainCode = rt::Trim(e.Code);
                name = rt::Trim(e.Name);
            }
        }
        if (matches.empty()) {
            code.clear();
            mainCode.clear();
            name.clear();
            return false;
        }
        if (matches.size() == 1)
            return true;

        pick = std::make_unique<frmCode>();
        pick->IsTwoCode = true;
        auto* list = pick->lvListView;
        const double w = list->width();
        const struct {
            const char* caption;
            double share;
            Qt::Alignment align;
        } columns[] = {{" 输入码 ", 1.0 / 5, Qt::AlignLeft},
                       {"名称", 1.0 / 3, Qt::AlignHCenter},
                       {"主码", 1.0 / 5, Qt::AlignLeft},
                       {"代码", 1.0 / 6, Qt::AlignLeft}};
        // Row 0 carries the captions. The shares add up to 9/10 of the list: at a width of 600
        // pixels the columns take 120, 200, 120 and 100, which are converted because setColWidth
        // expects twips.
        for (int c = 0; c < 4; ++c) {
            list->setTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
            list->setColWidth(c, int(platform::desktop::pixelsToTwipsX(w * columns[c].share, list)));
            list->setColAlignment(c, columns[c].align | Qt::AlignVCenter);
        }
        pick->clearRows();
        // Painting is held back while the rows are added, so a long list is not redrawn for each
        // one.
        list->setUpdatesEnabled(false);
        for (const CnDiagnosisEntry* e : matches) {
            const QString c = rt::Trim(e->Code);
            pick->addRow(rt::Trim(e->InputCode), rt::Trim(e->Name), c, c);
        }
        list->setUpdatesEnabled(true);
        pick->setWindowTitle(QStringLiteral("请选择中医诊断"));
        // Row 1 is the first match, below the captions, so the list opens with an entry selected.
        pick->selectRow(1);
        platform::seams::showModal(pick.get());
        if (pick->OK) {
            code = pick->ItemCode;
            mainCode = pick->ItemCode1;
            name = pick->ItemName;
            return true;
        }
        return false;
    } catch (...) {
        pick.reset();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    return false;
}

bool PickArea(const QString& typed, PickedCodeName& result)
{
    return pickCodeName("Pellary.LocalAreaInput", typed, result);
}

bool PickContractUnit(const QString& typed, PickedCodeName& result)
{
    return pickCodeName("Pellary.LocalUnitcontractInput", typed, result);
}

QString GetPinyin(const QString& text)
{
    return platform::automation::createObject(u"Pellary.GetPhonetic")->call(u"GetPYM", text).toString();
}

}  // namespace Common

namespace glbPublic {

// Here True means taken, the reverse of PickArea and PickContractUnit. An empty text is not
// filtered out first but passed on to the library.
bool PickDiagnosisICD10(const QString& typed, QVariant& code1, QVariant& code2, QVariant& name)
{
    try {
        ObjectPtr input;
        if (findByPym(input, "Pellary.LocalDiagnosisICD10", Common::RemoveLineBreaks(typed))) {
            code1 = input->get(u"DiagCode1");
            code2 = input->get(u"DiagCode2");
            name = input->get(u"ItemName");
            return true;
        }
        code1 = code2 = name = QString();
        return false;
    } catch (...) {
        ReportError(CaughtError());
    }
    return false;
}

QString GetPinyinInitials(const QString& text)
{
    return platform::automation::createObject(u"Pellary.GetPhonetic")->call(u"GetHead", text).toString();
}

}  // namespace glbPublic
