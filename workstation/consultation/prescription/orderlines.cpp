// The order-line build: one line of 37 fields per data row of the drug grid or of the
// treatment price grid, in grid order, for the writers.
#include "platform/automation/error.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/data/orderdetail.h"
#include "workstation/data/writer.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <utility>
#include <vector>

namespace Consultation {

namespace {

namespace rt = platform::runtime;
namespace C = DrugCol;

// A row that cannot be copied ends the build with this error.
[[noreturn]] void badRow()
{
    throw platform::automation::Error(-1, QStringLiteral("名细项中有错！"), QString::fromUtf16(Fennrow::ProgramTitle));
}

// The text a number field carries to the writer: the shortest decimal form of up to 15
// significant digits. A value that has no such form (an exponent would be needed) cannot
// reach SQL as a plain number and fails the row.
QString numberText(double value)
{
    if (!std::isfinite(value))
        badRow();
    const QString text = rt::CStr(value + 0.0);  // no "-0"
    if (text.contains(u'E'))
        badRow();
    return text;
}

// A cell or box that feeds a number field: blanks around it, an optional sign, digits with
// at most one decimal point and nothing else; any other text fails the row, so that typed
// text never reaches the statement ("", "1,5", "&H10", "2x", "1e3").
double number(const QString& text)
{
    const QString t = rt::Trim(text);
    try {
        outpdata::DecimalLiteral(t, QString());  // the writers' own form of a typed number
    } catch (const platform::automation::Error&) {
        badRow();
    }
    return rt::CDbl(t);
}

QString numberField(const QString& text) { return numberText(number(text)); }

}  // namespace

bool PrescriptionTabImpl::BuildOrderDetail(bool drugs)
{
    frmCF& cf = cf_;
    CFState& st = cf.state();
    platform::desktop::Grid* grid = drugs ? cf.vsFc : cf.vsFcClinic;
    if (grid->rows() <= 1)
        return false;

    using F = OrderDetailArray;
    OrderDetailArray& detail = st.mOrderDetail;
    detail = OrderDetailArray(1);  // the first row takes this line
    if (drugs)
        st.mSafetyXml.clear();

    try {
        QString letter;  // carried over from row to row
        int line = 0;
        for (int i = 1; i < grid->rows(); ++i) {
            auto cell = [&](int col) { return grid->textMatrix(i, col); };
            // The row's fields, all worked out before any is stored: a refused row leaves the
            // lines before it as they are. Fields not named stay null.
            std::vector<std::pair<F::Field, QString>> fields;
            bool own = false;
            if (drugs) {
                const QString category = cell(C::Category);
                if (category == u"中药")
                    letter = QStringLiteral("B");
                else if (category == u"西药")
                    letter = QStringLiteral("A");
                if (cf.opt1->value())
                    letter = QStringLiteral("A");
                if (cf.opt2->value())
                    letter = QStringLiteral("B");

                const double price = number(cell(C::Retail));
                const double quantity = number(cell(C::Quantity));
                if (price == 0 || quantity == 0 || cell(C::Code).isEmpty() || cell(C::Name).isEmpty() ||
                    letter.isEmpty())
                    badRow();

                const bool western = letter == u"A";
                QString pharmacy = glbPublic::gChinesePharmacyCode;
                if (western)
                    pharmacy = glbPublic::gEmergencyMode == u"1" ? glbPublic::GetDeptCode(cf.CobYJ->currentText())
                                                                  : glbPublic::gWestPharmacyCode;
                own = cell(C::OwnDrug) == u"自备药";
                const QString costs = numberField(cell(C::Amount));

                fields = {
                    {F::Presc_sno, QString::number(i)},
                    {F::item_class, letter},
                    {F::rcpt_class, cell(C::OutpClass)},
                    {F::rcpt_on_inp_class, cell(C::InpClass)},
                    {F::class_on_reckoning, cell(C::ReckClass)},
                    {F::item_code, cell(C::Code)},
                    {F::item_name, cell(C::Name)},
                    {F::item_spec, cell(C::DrugSpec)},
                    {F::batch_no, cell(C::Batch)},
                    {F::package_spec, cell(C::PackAmount)},
                    {F::package_unit, cell(C::PackUnit)},
                    // the box's text as shown, trimmed: the writer's number check refuses what is
                    // not a number, and its stock check multiplies by what the doctor sees
                    {F::repetition, rt::Trim(cf.txtJS->text())},
                    {F::performed_by, pharmacy},
                    {F::amount, numberText(number(cell(C::PackAmount)) * quantity)},
                    {F::price, numberText(price)},
                    {F::units, cell(C::DoseUnit)},
                    {F::order_dept, glbPublic::gUserDeptCode},
                    {F::order_doctor, glbPublic::gLoginId},
                    {F::costs, costs},
                    {F::charges, costs},
                    {F::perform_stat, QStringLiteral("0")},
                    {F::presctype, numberField(Common::GetPrescTypeId(cf.CobPrescType->currentText()))},
                    {F::subj_code, cell(C::SubjClass)},
                    {F::package, cell(C::PackSpec)},
                    {F::Frequency, western ? cell(C::Frequency) : QStringLiteral("一日一次")},
                    {F::Dosage, western ? cell(C::Dose) : QStringLiteral("1")},
                    {F::Usage, cell(C::Usage)},
                    {F::order_no, numberField(cell(C::GroupNo))},
                    {F::order_sub_no, numberField(cell(C::SubNo))},
                    {F::FREQ_DETAIL, cell(C::DoctorNote)},
                    {F::daynum, numberField(cell(C::Days))},
                    {F::PROVIDED_INDICATOR, own ? QStringLiteral("0") : QStringLiteral("1")},
                    {F::perform_nurse, cell(C::Nurse)},
                    {F::Skin_result, cell(C::SkinTest)},
                    {F::perform_result, cell(C::Result)},
                    {F::tym, cell(C::CommonName)},
                    {F::tymdm, cell(C::CommonCode)},
                };
            } else {
                // vsFcClinic: 1 序号, 2 子序号, 3 项目名称, 4 数量, 5 规格, 6 单价, 7 单位, 9 执行科室代码,
                // 10 金额, 11 医生说明, 12-16 classes, 18 代码, 19 通用名, 20 通用名代码
                const double price = number(cell(6));
                const double amount = number(cell(4));
                if (price == 0 || amount == 0 || cell(18).isEmpty() || cell(3).isEmpty())
                    badRow();
                // Physiotherapy: the count of treatments; column 10 already carries it.
                const bool physio = cf.ChkLLxm->value() != 0;
                const QString costs = numberField(cell(10));

                // batch_no, package, Frequency, Dosage, Usage, perform_nurse, Skin_result and
                // perform_result stay null
                fields = {
                    {F::Presc_sno, QString::number(i)},
                    {F::item_class, cell(12)},
                    {F::rcpt_class, cell(13)},
                    {F::rcpt_on_inp_class, cell(14)},
                    {F::class_on_reckoning, cell(16)},
                    {F::item_code, cell(18)},
                    {F::item_name, cell(3)},
                    {F::item_spec, cell(5)},
                    {F::package_spec, QStringLiteral("1")},
                    {F::package_unit, cell(7)},
                    {F::repetition, physio ? numberField(cf.txtLLCs->text()) : QStringLiteral("1")},
                    {F::performed_by, cell(9)},
                    {F::amount, numberText(amount)},
                    {F::price, numberText(price)},
                    {F::units, cell(7)},
                    {F::order_dept, glbPublic::gUserDeptCode},
                    {F::order_doctor, glbPublic::gLoginId},
                    {F::costs, costs},
                    {F::charges, costs},
                    {F::perform_stat, QStringLiteral("0")},
                    {F::presctype, QStringLiteral("0")},
                    {F::subj_code, cell(15)},
                    {F::order_no, numberField(cell(1))},
                    {F::order_sub_no, numberField(cell(2))},
                    {F::FREQ_DETAIL, cell(11)},
                    {F::daynum, QStringLiteral("1")},
                    {F::PROVIDED_INDICATOR, QStringLiteral("1")},
                    {F::tym, cell(19)},
                    {F::tymdm, cell(20)},
                };
            }

            const int l = line == 0 ? 0 : detail.appendLine();
            for (const auto& [field, text] : fields)
                detail.set(field, l, text);
            if (drugs) {
                grid->setTextMatrix(i, C::OwnFlag, own ? QStringLiteral("0") : QStringLiteral("1"));
                if (glbPublic::gDtJk == u"1" && letter == u"A")
                    AppendSafetyMedicine(i);
            }
            ++line;
        }
        return true;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return false;
    }
}

}  // namespace Consultation
