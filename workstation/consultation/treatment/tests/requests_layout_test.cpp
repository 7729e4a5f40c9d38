// The request and treatment tabs' lines at a large font on a narrow screen: the urgent boxes,
// the notice box and the amounts the orders tab adds wrap with their lines and stay inside
// their frames.
#include "workstation/consultation/tests/screen.h"
#include "workstation/consultation/treatment/orderstab.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace platform::desktop;

namespace {

class RequestsLayout : public workstationtest::ScreenTest {};

// The shown children of the box that reach outside it or lie over each other, by name.
QString misplaced(QWidget* box)
{
    QStringList out;
    QList<QWidget*> shown;
    for (QObject* o : box->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden())
            shown << w;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRect g = shown[i]->geometry();
        if (!box->rect().contains(g))
            out << shown[i]->objectName() + QStringLiteral(" outside");
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (g.intersects(shown[j]->geometry()))
                out << shown[i]->objectName() + QStringLiteral(" over ") + shown[j]->objectName();
    }
    return out.join(QStringLiteral(", "));
}

}  // namespace

TEST_F(RequestsLayout, OrdersTabsLinesWrapInsideTheirFramesAtALargeFont)
{
    const QFont was = QApplication::font();
    QFont large = was;
    large.setPointSize(14);
    QApplication::setFont(large);
    Consultation::InstallOrdersTab();
    makeScreen();
    cf->Form_Load();
    fitTextsOf(cf.get());
    cf->show();
    cf->ContralSize(float(pixelsToTwipsX(791)), float(pixelsToTwipsY(690)));
    QCoreApplication::processEvents();
    for (int page : {frmCF::TabClinic, frmCF::TabExam, frmCF::TabLab}) {
        SCOPED_TRACE(page);
        cf->pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        EXPECT_EQ(misplaced(cf->pages->widget(page)).toStdString(), "");
    }
    for (QWidget* frame : std::initializer_list<QWidget*>{cf->FrmClinic, cf->Frame3, cf->Frame7})
        EXPECT_EQ(misplaced(frame).toStdString(), "") << frame->objectName().toStdString();
    QApplication::setFont(was);
}
