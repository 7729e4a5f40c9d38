// The print part's frame: the view of the screen, the paper values, the preview windows and
// the installation on the screen.
#include "workstation/consultation/printing/cfprinting.h"

#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/ports/prescriptionlines.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/twips.h"
#include "platform/printing/document.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/shell/frmprintset.h"
#include "workstation/core/globals.h"
#include "workstation/shell/modprintset.h"

#include <algorithm>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace rt = platform::runtime;

namespace Consultation {

// Ties the print part to the consultation screen. ScreenView wraps the controls in closures, and
// CFPrinting keeps that view and reads the screen through it. setPrescPaper turns the paper
// settings into twips, and newPreview then opens a started document with them, so the two must run
// in that order. InstallPrintPart registers the factory that builds the part and connects its
// buttons, and lets the request paper dialog print through the shared screen. The view holds plain
// pointers to the controls and must not be used after the screen is gone.
PrintView ScreenView(frmCF& cf)
{
    PrintView v;
    v.window = &cf;
    // Each helper captures the control's pointer, not its text, so a later call gives what the
    // control shows at that moment.
    auto label = [](QLabel* l) { return [l] { return l->text(); }; };
    auto line = [](QLineEdit* e) { return [e] { return e->text(); }; };
    auto combo = [](QComboBox* c) { return [c] { return c->currentText(); }; };
    auto option = [](platform::desktop::OptionButton* o) { return [o] { return o->value(); }; };
    v.lblVisitNo = label(cf.lblVisitNo);
    v.lblPatientId = label(cf.lblPatientId);
    v.lblName = label(cf.lblName);
    v.txtName = line(cf.txtName);
    v.lblSex = label(cf.lblSex);
    v.lblAge = label(cf.lblAge);
    v.lblNation = label(cf.lblNation);
    v.lblAddress = label(cf.lblAddress);
    v.lblPhone = label(cf.lblPhone);
    v.LblIdno = label(cf.LblIdno);
    v.lblChargeType = label(cf.lblChargeType);
    v.lblDiagnosis = label(cf.lblDiagnosis);
    v.CobChargeType = combo(cf.CobChargeType);
    v.txtPatientTalk = line(cf.txtPatientTalk);
    v.CobPrescType = combo(cf.CobPrescType);
    // This control is a myGroupBox with its own Text(), so none of the helpers above fits it.
    platform::desktop::myGroupBox* diag = cf.CobDiagCF;
    v.CobDiagCF = [diag] { return diag->Text(); };
    v.txtJS = line(cf.txtJS);
    v.TxtCMemo = line(cf.TxtCMemo);
    v.lblTotal = label(cf.lblTotal);
    v.opt1 = option(cf.opt1);
    v.opt2 = option(cf.opt2);
    v.opt3 = option(cf.opt3);
    v.vsFc = cf.vsFc;
    v.lblPreseNo = label(cf.lblPreseNo);
    v.LblHisCliTotal = label(cf.LblHisCliTotal);
    frmCF::Grid* clinic = cf.vsFcHisClinic;
    v.vsFcHisClinicTag = [clinic] { return Tag(clinic); };
    v.vsFgPrMaster = cf.vsFgPrMaster;
    v.vsFgPhamhis = cf.vsFgPhamhis;
    v.vsFcPrMaster = cf.vsFcPrMaster;
    v.vsFcHisClinic = cf.vsFcHisClinic;
    v.vsLSJC = cf.vsLSJC;
    v.vsLSJY = cf.vsLSJY;
    v.txtClin_diag = line(cf.txtClin_diag);
    v.TxtClindiag = line(cf.TxtClindiag);
    frmCF* screen = &cf;
    // Without prescription lines the check fails. ok starts as false, so a print goes ahead only
    // if CheckDrugRows sets it.
    v.CheckDrugRows = [screen] {
        PrescriptionLines* presc = linesOf(screen->prescriptionTab());
        if (!presc)
            return false;
        bool ok = false;
        presc->CheckDrugRows(ok);
        return ok;
    };
    v.Image1 = RequestNoticePicture();
    return v;
}

QImage RequestNoticePicture()
{
    QImage image(472, 118, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(platform::printing::resolveFamily(QStringLiteral("宋体")));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::black);
    // A one-pixel outline reaches one pixel beyond the given width and height, so 471 x 117 puts
    // the frame on the outermost pixels of the 472 x 118 image.
    p.drawRect(0, 0, 471, 117);
    const QString lines[] = {
        QStringLiteral("温馨提示:"),
        QStringLiteral("1. 请持本申请单先到收费处交费，再到执行科室检查或留取标本。"),
        QStringLiteral("2. 需空腹的项目请于当日早晨空腹前来，检查前请遵医嘱做好准备。"),
        QStringLiteral("3. 请妥善保管本单，凭单领取检查、检验报告。"),
    };
    // y is the text baseline: the four lines stand at 24, 50, 76 and 102, inside the height of
    // 118. A further line would fall outside.
    int y = 24;
    for (const QString& l : lines) {
        p.drawText(10, y, l);
        y += 26;
    }
    return image;
}

qint32 SettingTwips(const QString& millimetres)
{
    // For example "128" gives 128 * 1440 / 25.4 = 7256.69, rounded to 7257.
    return rt::CLng(rt::CDbl(millimetres) * 1440 / 25.4);
}

double PrescBottomMargin(double pageHeight, double bottomSetting, double topMargin)
{
    // A setting equal to the top margin also counts as a margin.
    if (bottomSetting <= topMargin)
        return std::max(0.0, bottomSetting);
    // With a page of 10431 twips (184 mm) and a setting of 7143 (126 mm), the margin is 3288. A
    // setting beyond the page would give a negative value, which becomes 0.
    return std::max(0.0, pageHeight - bottomSetting);
}

qint32 WholeMillimetres(const QString& millimetres)
{
    return rt::CLng(rt::CDbl(millimetres));
}

qint32 ReportTwips(const QString& millimetres)
{
    // "128.4" is first rounded to 128 and gives 7258, where SettingTwips gives 7279 for the same
    // text.
    return rt::CLng(WholeMillimetres(millimetres) * 56.7);
}

QString QuantityText(double value)
{
    // The mask leaves out zeros that are not needed: 10 comes as "10.", 0.5 as ".5" and 0 as a
    // lone point. The steps below repair each form.
    QString s = rt::Format(value, QStringLiteral("#.##"));
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s.startsWith(u'.'))
        s.prepend(u'0');
    else if (s.startsWith(QStringLiteral("-.")))
        s.insert(1, u'0');
    // Zero has lost its point by now and is empty; a value that leaves only a minus sign is shown
    // as "0" too.
    if (s.isEmpty() || s == u"-")
        s = QStringLiteral("0");
    return s;
}

CFPrinting::CFPrinting(PrintView view)
    : view_(std::move(view)), vsZJDetail_(std::make_unique<Grid>())
{
    vsZJDetail_->setObjectName(QStringLiteral("vsZJDetail"));
    vsZJDetail_->setCols(12);
    vsZJDetail_->setFixedRows(0);
    // One row, the header, is the empty state: PrintPreparationPrescription takes it to mean that
    // there is nothing to print.
    vsZJDetail_->setRows(1);
}

// Defined here because the header only declares Grid, and deleting it through the unique_ptr needs
// the complete type.
CFPrinting::~CFPrinting() = default;

void CFPrinting::setPrescPaper()
{
    using namespace glbPublic;
    // A setting that is no number raises an error, so the card and the preparation slip call this
    // inside their try blocks. PrintRowTop is not set here; it comes from the header drawing.
    PrintPaperWidth = SettingTwips(gPrescPaperWidth);
    PrintPaperHeight = SettingTwips(gPrescPaperHeight);
    PrintMarginTop = SettingTwips(gPrescPaperTop);
    PrintMarginLeft = SettingTwips(gPrescPaperLeft);
    PrintMarginRight = SettingTwips(gPrescPaperRight);
    PrintMarginBottom = SettingTwips(gPrescPaperBottom);
}

std::unique_ptr<frmPrintPre> CFPrinting::newPreview(const QString& form, qint32 widthMm, qint32 heightMm,
                                                    bool custom256)
{
    auto preview = std::make_unique<frmPrintPre>(view_.window);
    preview->NoFooter = true;
    preview->NoFooterPrint = true;
    preview->NoLittleTital = true;
    platform::printing::Document& vs = preview->vsPrint();
    vs.setPreview(true);
    if (custom256)
        vs.setPaperSize(platform::printing::PaperCustom);
    // A local copy, because the name is passed as a variable that the selection may change.
    QString name = form;
    // The size goes in as thousandths of a millimetre: 128 mm becomes 128000.
    const qint16 paper = ModPrintSet::SelectPaperForm(name, 0, {widthMm * 1000, heightMm * 1000});
    if (paper == 0 || !vs.setPaperSize(paper)) {  // no form on this printer: the size itself
        vs.setPaperWidth(platform::desktop::millimetresToTwips(widthMm));
        vs.setPaperHeight(platform::desktop::millimetresToTwips(heightMm));
    }
    vs.setMarginTop(PrintMarginTop);
    // Has to follow the choice of paper, since the margin is worked out from the page height in
    // force.
    vs.setMarginBottom(PrescBottomMargin(vs.pageHeight(), PrintMarginBottom, PrintMarginTop));
    vs.setMarginLeft(PrintMarginLeft);
    vs.setMarginRight(PrintMarginRight);
    // Comes after paper and margins are set. The caller draws on the started document and must
    // finish it with endDoc.
    vs.startDoc();
    return preview;
}

void InstallPrintPart()
{
    tabFactories().print = [](frmCF& cf) -> std::unique_ptr<PrintPart> {
        auto part = std::make_unique<CFPrinting>(ScreenView(cf));
        // The handlers keep this plain pointer. Their connections end with the buttons, not with
        // the part, so the part has to live as long as its buttons can be clicked.
        CFPrinting* p = part.get();
        QObject::connect(cf.cmdPrintSYD, &QPushButton::clicked, cf.cmdPrintSYD, [p] { p->cmdPrintSYD_Click(); });
        QObject::connect(cf.CmdPrnPresc, &QPushButton::clicked, cf.CmdPrnPresc, [p] { p->CmdPrnPresc_Click(); });
        QObject::connect(cf.cmdPrintJC, &QPushButton::clicked, cf.cmdPrintJC, [p] { p->cmdPrintJC_Click(); });
        QObject::connect(cf.cmdPrintJY, &QPushButton::clicked, cf.cmdPrintJY, [p] { p->cmdPrintJY_Click(); });
        QObject::connect(cf.CmdRePnt, &QPushButton::clicked, cf.CmdRePnt, [p] { p->CmdRePnt_Click(); });
        QObject::connect(cf.CmdPrnMzlld, &QPushButton::clicked, cf.CmdPrnMzlld, [p] { p->CmdPrnMzlld_Click(); });
        return part;
    };
    // The request paper dialog prints on the shared screen.
    auto shared = []() -> PrintPart* {
        // Looked up at each call instead of being kept, so a screen replaced in the meantime is
        // found. Without one the request ends with no print.
        auto* cf = qobject_cast<frmCF*>(Forms::sharedInstance(QStringLiteral("frmCF")));
        return cf ? cf->printPart() : nullptr;
    };
    FrmPrintSet::setRequestPrinting(
        [shared](const QString& no, const QString& type, const QString& zz, const QString& part) {
            if (PrintPart* p = shared())
                p->printExam(no, type, zz, part);
        },
        [shared](const QString& no, const QString& type, const QString& zz) {
            if (PrintPart* p = shared())
                p->PrintLab(no, type, zz);
        });
}

}  // namespace Consultation
