/*
 * Draws the record as a fixed form on the preview's printer object and then shows the preview
 * modally. Page set-up comes first, then the document is opened, filled from top to bottom and
 * closed. The upper sections flow downwards by relative steps, while the diagnosis block and the
 * doctor's line are placed at set heights so that their columns and rows line up.
 */
#include "workstation/shell/medicalrecordprint.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"

namespace glbPublic {

void PrintMedicalRecord(const QString& name, const QString& sex, const QString& age, const QString& recordNo,
                        const QDateTime& visitDate, const QString& complaint, const QString& history,
                        const QString& examination, const QString& diagnosis1, const QString& diagnosis2,
                        const QString& diagnosis3, const QString& treatment, const QString& cnDiagnosis,
                        qint32 owner)
{
    Q_UNUSED(owner);
    using platform::runtime::Trim;
    constexpr qsizetype FirstLine = 24;
    try {
        frmPrintPre pre;
        pre.NoFooter = true;
        auto& vs = pre.vsPrint();
        vs.setPaperSize(platform::printing::PaperB5);
        vs.setMarginTop(1000);
        vs.setMarginBottom(7284);
        vs.setMarginLeft(500);
        vs.setMarginRight(500);
        // The header goes on each page as it opens, so it is set before the document starts.
        vs.setPageHeader(QStringLiteral("|病 史 录"));
        vs.startDoc();
        vs.setTextAlign(6);
        // The x at which the document opens is the base for the columns and the start of both
        // rules.
        const double f = vs.currentX();
        platform::printing::FontStyle font{QStringLiteral("宋体"), 10};
        vs.setFont(font);

        // Sets x only: the text stays at the current height, so several calls can fill one line
        // side by side.
        const auto at = [&](double x, const QString& text) {
            vs.setCurrentX(x);
            vs.text(text);
        };
        const auto down = [&](double twips) { vs.setCurrentY(vs.currentY() + twips); };

        at(f + 100, QStringLiteral("姓名:") + name);
        at(f + 2200, QStringLiteral("性别:") + sex);
        at(f + 3200, QStringLiteral("年龄:") + age);
        at(f + 4200, QStringLiteral("病历号:") + recordNo);
        // The four fields before this one carry no line break, so all five share a line, which the
        // '\r' here ends.
        at(f + 6200, QStringLiteral("就诊日期:") + platform::runtime::Format(visitDate, QStringLiteral("yyyy-mm-dd")) + u'\r');

        const double right = vs.pageWidth() - vs.marginRight();
        down(20);
        vs.drawLine(f, vs.currentY(), right, vs.currentY());
        down(30);
        vs.drawLine(f, vs.currentY(), right, vs.currentY());
        down(80);

        vs.text(QStringLiteral("【主诉】\r"));
        at(1200, complaint);
        down(500);
        at(500, QStringLiteral("【简要病史】\r\n"));
        at(1200, history);
        down(500);
        at(500, QStringLiteral("【体检】\r"));
        at(1200, Trim(examination));
        down(500);

        // The rows of this block are measured from y0 (+300, +600, +900) and not from the cursor,
        // which the '\r' after each diagnosis has moved.
        const double y0 = vs.currentY();
        at(f + 4500, QStringLiteral("【处理意见】"));
        at(f, QStringLiteral("【诊断】 ： 1、"));
        vs.text(diagnosis1 + u'\r');
        const QString t = Common::RemoveLineBreaks(treatment);
        at(f + 4500, u' ' + t.left(FirstLine));

        vs.setCurrentY(y0 + 300);
        at(f, QStringLiteral("            2、") + diagnosis2 + u'\r');
        // A treatment of 30 characters leaves 6 for this second part; one of 24 or fewer has been
        // printed whole already.
        if (t.size() > FirstLine)
            at(f + 4500, QStringLiteral("  ") + t.mid(FirstLine));
        vs.setCurrentY(y0 + 600);
        at(f, QStringLiteral("            3、") + diagnosis3 + u'\r');
        vs.setCurrentY(y0 + 900);
        at(f, QStringLiteral("【中医诊断】") + Trim(cnDiagnosis));

        vs.setFontSize(11);
        // An absolute height, so the signature line does not shift with the length of the sections
        // above.
        vs.setCurrentY(6500);
        at(5000, QStringLiteral(" 医师："));
        vs.endDoc();
        // Reached only when the whole layout succeeded. An exception destroys pre before the catch
        // reports it.
        platform::seams::showModal(&pre);
    } catch (...) {
        ReportError(CaughtError());
    }
}

}  // namespace glbPublic
