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

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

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
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString t = rt::Trim(text);
    if (!plain.match(t).hasMatch())
        badRow();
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

    auto& detail = st.mOrderDetail;
    detail = QVector<QVector<QVariant>>(OrderDetailArray::FieldCount, QVector<QVariant>(1));
    if (drugs)
        st.mSafetyXml.clear();

    try {
        QString letter;  // carried over from row to row
        int line = 0;
        for (int i = 1; i < grid->rows(); ++i) {
            auto cell = [&](int col) { return grid->textMatrix(i, col); };
            QVector<QVariant> f(OrderDetailArray::FieldCount);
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
                const bool own = cell(C::OwnDrug) == u"自备药";

                f[0] = QString::number(i);
                f[1] = letter;
                f[2] = cell(C::OutpClass);
                f[3] = cell(C::InpClass);
                f[4] = cell(C::ReckClass);
                f[5] = cell(C::Code);
                f[6] = cell(C::Name);
                f[7] = cell(C::DrugSpec);
                f[8] = cell(C::Batch);
                f[9] = cell(C::PackAmount);
                f[10] = cell(C::PackUnit);
                // the box's text as shown, trimmed: the writer's number check refuses what is
                // not a number, and its stock check multiplies by what the doctor sees
                f[11] = rt::Trim(cf.txtJS->text());
                f[12] = pharmacy;
                f[13] = numberText(number(cell(C::PackAmount)) * quantity);
                f[14] = numberText(price);
                f[15] = cell(C::DoseUnit);
                f[16] = glbPublic::gUserDeptCode;
                f[17] = glbPublic::gLoginId;
                f[18] = numberField(cell(C::Amount));
                f[19] = f[18];
                f[20] = QStringLiteral("0");
                f[21] = numberField(Common::GetPrescTypeId(cf.CobPrescType->currentText()));
                f[22] = cell(C::SubjClass);
                f[23] = cell(C::PackSpec);
                f[24] = western ? cell(C::Frequency) : QStringLiteral("一日一次");
                f[25] = western ? cell(C::Dose) : QStringLiteral("1");
                f[26] = cell(C::Usage);
                f[27] = numberField(cell(C::GroupNo));
                f[28] = numberField(cell(C::SubNo));
                f[29] = cell(C::DoctorNote);
                f[30] = numberField(cell(C::Days));
                f[31] = own ? 0 : 1;
                f[32] = cell(C::Nurse);
                f[33] = cell(C::SkinTest);
                f[34] = cell(C::Result);
                f[35] = cell(C::CommonName);
                f[36] = cell(C::CommonCode);
            } else {
                // vsFcClinic: 1 序号, 2 子序号, 3 项目名称, 4 数量, 5 规格, 6 单价, 7 单位, 9 执行科室代码,
                // 10 金额, 11 医生说明, 12-16 classes, 18 代码, 19 通用名, 20 通用名代码
                const double price = number(cell(6));
                const double amount = number(cell(4));
                if (price == 0 || amount == 0 || cell(18).isEmpty() || cell(3).isEmpty())
                    badRow();
                // Physiotherapy: the count of treatments; column 10 already carries it.
                const bool physio = cf.ChkLLxm->value() != 0;

                f[0] = QString::number(i);
                f[1] = cell(12);
                f[2] = cell(13);
                f[3] = cell(14);
                f[4] = cell(16);
                f[5] = cell(18);
                f[6] = cell(3);
                f[7] = cell(5);
                f[8] = QString();
                f[9] = QStringLiteral("1");
                f[10] = cell(7);
                f[11] = physio ? numberField(cf.txtLLCs->text()) : QStringLiteral("1");
                f[12] = cell(9);
                f[13] = numberText(amount);
                f[14] = numberText(price);
                f[15] = cell(7);
                f[16] = glbPublic::gUserDeptCode;
                f[17] = glbPublic::gLoginId;
                f[18] = numberField(cell(10));
                f[19] = f[18];
                f[20] = QStringLiteral("0");
                f[21] = QStringLiteral("0");
                f[22] = cell(15);
                for (int k : {23, 24, 25, 26, 32, 33, 34})
                    f[k] = QString();
                f[27] = numberField(cell(1));
                f[28] = numberField(cell(2));
                f[29] = cell(11);
                f[30] = QStringLiteral("1");
                f[31] = QStringLiteral("1");
                f[35] = cell(19);
                f[36] = cell(20);
            }

            for (int k = 0; k < OrderDetailArray::FieldCount; ++k) {
                if (detail[k].size() <= line)
                    detail[k].resize(line + 1);
                detail[k][line] = f[k];
            }
            if (drugs) {
                grid->setTextMatrix(i, C::OwnFlag, f[31].toInt() == 0 ? QStringLiteral("0") : QStringLiteral("1"));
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
