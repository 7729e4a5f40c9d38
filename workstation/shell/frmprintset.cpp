/*
 * Keeps the paper size and margins of two kinds of request in the program's settings and lets the
 * user edit one kind at a time. The static load and save work without a window, and both leave
 * their section's values in the shared gReqPaper* variables. The dialog fills its boxes from those
 * variables when first shown, and OK writes them back, closes the window and then hands the
 * request to a registered hook. The caller sets printType and the request fields between
 * construction and showing.
 */
#include "workstation/shell/frmprintset.h"

#include "platform/settings/appsettings.h"
#include "workstation/core/globals.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace glbPublic {
QString gReqPaperHeight;
QString gReqPaperWidth;
QString gReqPaperLeft;
QString gReqPaperRight;
QString gReqPaperTop;
QString gReqPaperBottom;
}  // namespace glbPublic

namespace {

// Zero alone selects "exam"; 1, 2 or a negative number all give "Lab".
QString sectionOf(qint32 printType) { return printType == 0 ? QStringLiteral("exam") : QStringLiteral("Lab"); }

QString app() { return QString::fromUtf16(glbPublic::SettingsApp); }

// The hook lives in a function-local static, so it exists from the first call on, whatever the
// start-up order of other source files. It is returned by reference so that setRequestPrinting can
// replace it, and it tests false until one is set.
FrmPrintSet::PrintExamHook& examHook()
{
    static FrmPrintSet::PrintExamHook hook;
    return hook;
}

FrmPrintSet::PrintLabHook& labHook()
{
    static FrmPrintSet::PrintLabHook hook;
    return hook;
}

QLineEdit* box(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

// Both sections share one set of variables, so loading "Lab" overwrites what "exam" left there.
// Code that reads them must first load the section it needs. The values stay text and are not
// checked to be numbers.
void FrmPrintSet::LoadRequestPaper(qint32 printType)
{
    using namespace glbPublic;
    const QString section = sectionOf(printType);
    auto get = [&](const char* key, const char* def) {
        return platform::settings::getSetting(app(), section, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    gReqPaperHeight = get("PPaperHeight", "149");
    gReqPaperWidth = get("PPaperWidth", "210");
    gReqPaperLeft = get("PpaperLeft", "0");
    gReqPaperRight = get("pPaperRight", "0");
    gReqPaperTop = get("pPaperTop", "10");
    gReqPaperBottom = get("pPaperBottom", "10");
}

void FrmPrintSet::SaveRequestPaper(qint32 printType, const QString& height, const QString& width, const QString& left,
                                   const QString& right, const QString& top, const QString& bottom)
{
    // Nothing is validated here: an emptied box is stored as an empty text.
    const QString section = sectionOf(printType);
    auto save = [&](const char* key, const QString& value) {
        platform::settings::saveSetting(app(), section, QString::fromLatin1(key), value.trimmed());
    };
    save("PpaperHeight", height);
    save("PpaperWidth", width);
    save("Ppapertop", top);
    save("Ppaperbottom", bottom);
    save("PpaperLeft", left);
    save("Ppaperright", right);
    // Reloading makes the shared variables match the section just saved, even if the other section
    // was loaded before.
    LoadRequestPaper(printType);
}

// Both hooks are replaced together; passing an empty function switches that kind of printing off.
void FrmPrintSet::setRequestPrinting(PrintExamHook printExam, PrintLabHook printLab)
{
    examHook() = std::move(printExam);
    labHook() = std::move(printLab);
}

FrmPrintSet::FrmPrintSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrintSet"));
    setWindowTitle(QStringLiteral("打印设置"));
    auto* outer = new QVBoxLayout(this);
    Frame1 = new QGroupBox(QStringLiteral("打印纸张设置"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    TxtPaperHeight = box(Frame1, "TxtPaperHeight");
    TxtPaperWidth = box(Frame1, "TxtPaperWidth");
    TxtPaperLeft = box(Frame1, "TxtPaperLeft");
    TxtPaperRight = box(Frame1, "TxtPaperRight");
    TxtPaperTop = box(Frame1, "TxtPaperTop");
    txtPaperBottom = box(Frame1, "txtPaperBottom");
    const std::pair<const char16_t*, QLineEdit*> rows[] = {
        {u"纸高", TxtPaperHeight}, {u"纸宽", TxtPaperWidth}, {u"左边距", TxtPaperLeft},
        {u"右边距", TxtPaperRight}, {u"上边距", TxtPaperTop}, {u"下边距", txtPaperBottom},
    };
    // Two fields share a grid row, each taking three columns for label, box and unit. Index 3
    // (右边距) gives row 3 / 2 = 1 and first column (3 % 2) * 3 = 3, so its box is in column 4 and
    // its unit in column 5.
    int r = 0;
    for (const auto& [label, edit] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf16(label), Frame1), r / 2, (r % 2) * 3);
        grid->addWidget(edit, r / 2, (r % 2) * 3 + 1);
        grid->addWidget(new QLabel(QStringLiteral("毫米"), Frame1), r / 2, (r % 2) * 3 + 2);
        ++r;
    }
    outer->addWidget(Frame1);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("退出"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &FrmPrintSet::OKButton_Click);
    // 退出 has no action of its own: the window closes through its title bar.
}

void FrmPrintSet::showEvent(QShowEvent* event)
{
    // Loading waits for the first show because printType is still 0 while the constructor runs.
    // The flag is never reset, so hiding and showing the same window again keeps what the user
    // typed.
    if (!loaded_) {
        loaded_ = true;
        LoadRequestPaper(printType);
        TxtPaperHeight->setText(glbPublic::gReqPaperHeight);
        TxtPaperWidth->setText(glbPublic::gReqPaperWidth);
        TxtPaperLeft->setText(glbPublic::gReqPaperLeft);
        TxtPaperRight->setText(glbPublic::gReqPaperRight);
        TxtPaperTop->setText(glbPublic::gReqPaperTop);
        txtPaperBottom->setText(glbPublic::gReqPaperBottom);
    }
    QDialog::showEvent(event);
}

void FrmPrintSet::OKButton_Click()
{
    SaveRequestPaper(printType, TxtPaperHeight->text(), TxtPaperWidth->text(), TxtPaperLeft->text(),
                     TxtPaperRight->text(), TxtPaperTop->text(), txtPaperBottom->text());
    // Copied before accept(), since handlers of the dialog's closing signals run inside that call
    // and may change the members. After it only these locals are used.
    const QString number = prescNo;
    const QString title = PrintTitle;
    const QString zz = strZz;
    const bool lab = printType != 0;
    accept();  // the dialog unloads before the request prints
    // Without a request number the dialog only saves the paper. Trimming serves this test alone;
    // the hook receives the number as it was given.
    if (number.trimmed().isEmpty())
        return;
    if (lab) {
        if (labHook())
            labHook()(number, title, zz);
    } else if (examHook()) {
        examHook()(number, title, zz, QString());
    }
}
