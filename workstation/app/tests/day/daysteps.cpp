#include "workstation/app/tests/day/daysteps.h"

#include <QFile>

namespace day {

bool openConsultation(Driver& d)
{
    d.beginStep(QStringLiteral("queue"));
    if (!d.triggerMenu(QStringLiteral("日常工作"), QStringLiteral("医生系统")))
        return false;
    const bool shown = d.waitFor([&] { return d.find(QStringLiteral("tvTreeList")) && d.find(QStringLiteral("frmCF")); });
    d.shot(QStringLiteral("queue"));
    return shown;
}

bool acceptPatient(Driver& d, const QString& name)
{
    d.beginStep(QStringLiteral("accept"));
    d.answerBox(QStringLiteral("是否接诊当前病人【%1】 点【是】，接诊此病人！").arg(name), QStringLiteral("是"));
    if (!d.clickTreeItem(QStringLiteral("tvTreeList"), name + u'('))
        return false;
    const bool done = d.modalsDone();
    d.shot(QStringLiteral("accepted"));
    return done;
}

namespace {

// Into the diagnosis grid's name cell of a row: a click, the text typed, Enter.
void enterDiagnosis(Driver& d, int row, const QString& typed)
{
    d.clickCell(QStringLiteral("vsXYZD"), row, 1);
    d.type(typed);
    d.key(Qt::Key_Return);
}

}  // namespace

bool writeRecord(Driver& d)
{
    d.beginStep(QStringLiteral("record"));
    if (!d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊病历")))
        return false;
    const std::pair<const char*, QString> boxes[] = {
        {"txtPatientTalk", kComplaint}, {"txtXbS", kPresentIllness}, {"txtExamSee", kExamination}};
    for (const auto& [box, text] : boxes) {
        d.click(QString::fromLatin1(box));
        d.type(text);
    }
    enterDiagnosis(d, 1, kDiagnosisByCode);
    d.click(QStringLiteral("CmdXYZDAdd"));
    d.whenModal(QStringLiteral("pellary::PickList"), [&d](QWidget*) {
        d.key(Qt::Key_Down);
        d.key(Qt::Key_Return);
    });
    enterDiagnosis(d, 2, kDiagnosisPicked);
    d.modalsDone();
    d.click(QStringLiteral("CmdXYZDAdd"));
    enterDiagnosis(d, 3, kDiagnosisByName);
    d.shot(QStringLiteral("record"));
    d.answerBox(QStringLiteral("添加病例门诊成功！"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdAddMR"));
    return d.modalsDone();
}

void printAndClosePreview(Driver& d, QWidget* preview)
{
    d.shot(QStringLiteral("preview"));
    d.clickTool(QStringLiteral("tbToolsBar"), QStringLiteral("Print"));
    d.answerBox(QStringLiteral("是否退出打印预览?"), QStringLiteral("是"));
    d.clickTool(QStringLiteral("tbToolsBar"), QStringLiteral("Exit"));
    if (preview->isVisible())
        d.fail(QStringLiteral("the preview stayed open"));
}

QString printRecord(Driver& d, const QString& pdfFile)
{
    d.beginStep(QStringLiteral("record print"));
    QFile::remove(pdfFile);
    d.printTo(pdfFile);
    d.whenModal(QStringLiteral("frmPrintPre"), [&d](QWidget* preview) { printAndClosePreview(d, preview); });
    d.click(QStringLiteral("cmdMrPrivew"));
    d.modalsDone();
    return Driver::pdfText(pdfFile);
}

}  // namespace day
