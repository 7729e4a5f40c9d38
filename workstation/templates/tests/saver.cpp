// A doctor saving templates until the process ends: template_saver FOLDER MODE [NAME].
// MODE "edit": changes the drug template on show and saves it, again and again; "drug" and
// "sheet": saves new drug templates or order sheets named NAME plus a number. Prints, after
// each save, the id on show (the saved order sheet; for drug templates the first of the tree),
// or "refused" and the message.
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "workstation/core/caches.h"
#include "workstation/core/globals.h"
#include "workstation/templates/templatewindow.h"

#include <QApplication>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    platform::data::setDefaultDataFolder(QString::fromLocal8Bit(argv[1]));
    const QString mode = QString::fromLatin1(argv[2]);
    const QString name = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("T");
    platform::seams::TestSession session;
    glbPublic::gLoginId = QStringLiteral("zhangs");
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    glbPublic::LoadDeptCache();
    std::unique_ptr<Templates::TemplateWindow> w;
    if (mode == u"sheet")
        w = std::make_unique<Templates::frmsetsheet>();
    else
        w = std::make_unique<Templates::frmPhamsheet>();
    for (int i = 0;; ++i) {
        const qsizetype before = session.messages().size();
        if (mode == u"edit") {
            w->mnuEditLab_Click();
            w->txtLab[3]->setText(QStringLiteral("第%1次").arg(i));
            for (int r = 1; r < w->vfgLabItems->rows(); ++r)
                w->vfgLabItems->setTextMatrix(r, 6, QString::number(i));
        } else {
            w->mnuAddLab_Click();
            w->txtLab[2]->setText(name + QString::number(i));
            w->txtLab[1]->setText(QStringLiteral("BF"));
            w->txtLabTag[0] = QStringLiteral("0105");
            auto& g = *w->vfgLabItems;
            g.setRows(3);
            for (int r = 1; r <= 2; ++r) {
                g.setTextMatrix(r, 2, QStringLiteral("项目%1").arg(r));
                g.setTextMatrix(r, 4, QStringLiteral("L0001"));
                g.setTextMatrix(r, 5, QStringLiteral("E"));
                g.setTextMatrix(r, 6, QStringLiteral("1"));
            }
        }
        w->cmdSave_Click();
        if (session.messages().size() != before) {
            std::printf("refused %s\n", qPrintable(session.messages().last().text));
        } else {
            std::printf("%s\n", qPrintable(w->txtLabTag[2]));
        }
        std::fflush(stdout);
    }
}
