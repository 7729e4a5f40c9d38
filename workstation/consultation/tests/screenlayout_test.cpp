// The consultation screen laid out at the fonts a doctor may set and at two window widths:
// every line inside its strip, the long record boxes as wide as the page allows, the tabs
// whole, and at the designed font the designed layout.
#include "workstation/consultation/frmcf.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/tabstrip.h"
#include "platform/desktop/twips.h"
#include "workstation/consultation/tests/screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <gtest/gtest.h>

using namespace platform::desktop;

namespace {

// The application's font at `points` while it lives: the screen is made after it.
struct AppFont {
    explicit AppFont(double points) : was(QApplication::font())
    {
        QFont f = was;
        f.setPointSizeF(points);
        QApplication::setFont(f);
    }
    ~AppFont() { QApplication::setFont(was); }
    QFont was;
};

// The screen as the program opens it: laid out at load, its texts fitted, laid out again at
// the main window's size (`width` × `height` pixels).
void openAt(frmCF& cf, int width, int height)
{
    cf.ContralSize(float(pixelsToTwipsX(width)), float(pixelsToTwipsY(height)));
    fitTextsOf(&cf);
    cf.show();
    cf.ContralSize(float(pixelsToTwipsX(width)), float(pixelsToTwipsY(height)));
    QCoreApplication::processEvents();
}

QString nameOf(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return QStringLiteral("「%1」").arg(l->text());
    return QString::fromLatin1(w->metaObject()->className());
}

// The shown children of each box that reach outside it or lie over each other.
QString misplaced(const QList<QWidget*>& boxes)
{
    QStringList out;
    for (QWidget* box : boxes) {
        if (!box) {
            out << QStringLiteral("a box missing");
            continue;
        }
        QList<QWidget*> shown;
        for (QObject* o : box->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden())
                shown << w;
        // A frame's title as the style draws it: its last line of border may go under the
        // first line.
        QRect title;
        if (auto* g = qobject_cast<QGroupBox*>(box); g && !g->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(g);
            option.text = g->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            title = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QRect g = shown[i]->geometry();
            if (!box->rect().contains(g))
                out << QStringLiteral("%1 outside %2").arg(nameOf(shown[i]), nameOf(box));
            if (g.intersects(title.adjusted(0, 0, 0, -1)))
                out << QStringLiteral("%1 under the title of %2").arg(nameOf(shown[i]), nameOf(box));
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                if (g.intersects(shown[j]->geometry()))
                    out << QStringLiteral("%1 over %2").arg(nameOf(shown[i]), nameOf(shown[j]));
        }
    }
    return out.join(QStringLiteral(", "));
}

// The room a text box gives its text as the style draws it.
int textRoom(const QLineEdit* e)
{
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e);
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e);
    return contents.width() - e->textMargins().left() - e->textMargins().right() - 4;
}

struct Size {
    double points;
    int width, height;
};

const Size kSizes[] = {{9, 791, 690}, {11, 791, 690}, {14, 791, 690}, {11, 1400, 920}, {14, 1400, 920}};

}  // namespace

// Whatever the font and width, each line stays inside its strip (wrapping onto rows below
// where it must) and below its frame's title, each strip inside its page, and the tabs show
// whole.
TEST(ScreenLayout, LinesStayInsideTheirStripsAtEveryFontAndWidth)
{
    for (const Size& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.points << " pt, " << size.width << " px");
        const AppFont font(size.points);
        frmCF cf;
        openAt(cf, size.width, size.height);
        QWidget* prescTools = cf.findChild<QWidget*>(QStringLiteral("prescTools"));
        QWidget* sheet = cf.findChild<QWidget*>(QStringLiteral("recordSheet"));
        QList<QWidget*> boxes{&cf,        cf.panel,   sheet,     cf.FrameLR,  cf.frameCL, cf.Frame6,    cf.Frame13,
                              cf.Picture1, cf.frameBox, cf.frameBox2, prescTools, cf.FrmClinic, cf.frCli, cf.Frame3,
                              cf.Frame12, cf.Frame7,  cf.Frame8, cf.Frame11, cf.FraHisPham, cf.Frame1, cf.Frame9};
        EXPECT_EQ(misplaced(boxes).toStdString(), "");
        // Each page as it is turned up.
        for (int i = 0; i < cf.pages->count(); ++i) {
            cf.pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            EXPECT_EQ(misplaced({cf.pages->widget(i)}).toStdString(), "");
        }
        for (int i = 0; i < cf.TabStrWork->count(); ++i) {
            QStyleOptionTab option;
            option.initFrom(cf.TabStrWork);
            option.rect = cf.TabStrWork->tabRect(i);
            option.text = cf.TabStrWork->tabText(i);
            const QRect room = cf.TabStrWork->style()->subElementRect(QStyle::SE_TabBarTabText, &option, cf.TabStrWork);
            EXPECT_LE(option.rect.right(), cf.TabStrWork->width()) << i;
            EXPECT_GE(room.width(), cf.TabStrWork->fontMetrics().horizontalAdvance(option.text)) << i;
        }
        // The date box holds a date.
        cf.TxtLabDate->setText(QStringLiteral("2026-12-28"));
        EXPECT_GE(textRoom(cf.TxtLabDate), cf.TxtLabDate->fontMetrics().horizontalAdvance(cf.TxtLabDate->text()));
    }
}

// A long record box holds the record a doctor writes in it (as many characters as it was
// designed for) at every font, as wide as the record frame allows: beside its caption on a
// wide page, on a row of its own under the caption where the page is narrow; the record
// scrolls where it is then higher than the page.
TEST(ScreenLayout, LongRecordBoxesTakeThePagesWidth)
{
    const QString complaint = QStringLiteral("三天前受凉后出现头痛，呈持续性胀痛，自服感冒药后稍缓解，今晨再次加重来诊");
    for (const Size& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.points << " pt, " << size.width << " px");
        const AppFont font(size.points);
        frmCF cf;
        openAt(cf, size.width, size.height);
        const int frameRight = cf.FrameLR->width() - twipsToPixelsX(130);
        for (QLineEdit* box : {cf.txtPatientTalk, cf.txtXbS, cf.txtExamSee, cf.txtExamResult, cf.txtJY}) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->setText(complaint);
            EXPECT_GE(textRoom(box), box->fontMetrics().horizontalAdvance(complaint));
            EXPECT_NEAR(box->geometry().right() + 1, frameRight, 1);
        }
        auto* scroll = cf.findChild<QScrollArea*>(QStringLiteral("recordScroll"));
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->size(), cf.pages->size());
        EXPECT_GE(scroll->widget()->height(), cf.Picture1->geometry().bottom());
        EXPECT_GE(scroll->widget()->height(), cf.frameCL->geometry().bottom());
        // At the designed font the diagnoses stay beside the record.
        if (size.points == 9) {
            EXPECT_GT(cf.Frame13->x(), cf.FrameLR->geometry().right());
        }
        // A wide page gives the record its width: the boxes are wider than designed.
        if (size.width > 1000) {
            EXPECT_GT(cf.txtXbS->width(), twipsToPixelsX(6800));
        }
    }
}

// At the designed font and width the screen keeps its designed lines; a font that wrapped
// them gives them back as the window widens.
TEST(ScreenLayout, DesignedLinesAtTheDesignedFontAndBackWhenWider)
{
    {
        const AppFont font(9);
        frmCF cf;
        openAt(cf, 791, 690);
        EXPECT_EQ(cf.panel->height(), twipsToPixelsY(1275));
        EXPECT_EQ(cf.TabStrWork->y(), twipsToPixelsY(1575));
        EXPECT_EQ(cf.OptCz->geometry(), twipsToPixels(10070, 60, 700, 315));
        EXPECT_EQ(cf.CmdBrRy->geometry(), twipsToPixels(10340, 810, 950, 315));
        EXPECT_EQ(cf.FrameLR->geometry(), twipsToPixels(60, 60, 8200, 5200));
        EXPECT_EQ(cf.txtXbS->geometry(), twipsToPixels(1270, 690, 6800, 315));
        EXPECT_EQ(cf.CmdXYtx->pos(), twipsToPixels(2420, 0, 1150, 375).topLeft());
        EXPECT_EQ(cf.Picture1->width(), twipsToPixelsX(3600));
    }
    const AppFont font(14);
    frmCF cf;
    openAt(cf, 791, 690);
    const int narrowPanel = cf.panel->height();
    EXPECT_GT(narrowPanel, twipsToPixelsY(1275));
    EXPECT_EQ(cf.TabStrWork->y(), cf.panel->geometry().bottom() + 1);
    openAt(cf, 1600, 920);
    EXPECT_EQ(cf.panel->height(), twipsToPixelsY(1275));
    EXPECT_EQ(cf.OptCz->y(), twipsToPixelsY(60));
    openAt(cf, 791, 690);
    EXPECT_EQ(cf.panel->height(), narrowPanel);
}

namespace workstationtest {

class ScreenLayoutVisit : public ScreenTest {};

// The patient's texts show whole at every font, a long name and a card of twelve digits among
// them: on the panel a label grows to its text and the panel's lines wrap again, the card box
// holds the card, the insurance tab's name box the name; the help line is as high as its text.
TEST_F(ScreenLayoutVisit, PatientPanelHoldsThePatientsTexts)
{
    const QString name = QStringLiteral("欧阳慕容晓明远航"), card = QStringLiteral("320581000001");
    run(QStringLiteral("outpadm"),
        QStringLiteral("insert into clinic_master (Regist_NO, patient_id, name, sex, age, charge_type, HCard_no, "
                       "regist_status, visit_date) values ('R2', 'P2', '%1', '男', '46岁', '自费', '%2', 4, "
                       "'2026-12-27 09:00:00');").arg(name, card));
    for (const Size& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.points << " pt, " << size.width << " px");
        const AppFont font(size.points);
        makeScreen();
        openAt(*cf, size.width, size.height);
        for (const char* visit : {"R1", "R2"}) {
            SCOPED_TRACE(visit);
            cf->GetVisitPatient(QString::fromLatin1(visit));
            cf->pages->setCurrentIndex(frmCF::TabInsurance);
            QCoreApplication::processEvents();
            EXPECT_TRUE(textFits(cf->lblAge));
            EXPECT_TRUE(textFits(cf->lblName)) << cf->lblName->text().toStdString();
            EXPECT_GE(textRoom(cf->TxtCardNo), cf->TxtCardNo->fontMetrics().horizontalAdvance(card));
            EXPECT_GE(textRoom(cf->txtName), cf->txtName->fontMetrics().horizontalAdvance(cf->txtName->text()));
            EXPECT_EQ(misplaced({cf->panel, cf->Frame9, cf->pages->widget(frmCF::TabInsurance)}).toStdString(), "");
        }
        EXPECT_EQ(cf->lblName->text(), name);
        EXPECT_EQ(cf->TxtCardNo->text(), card);
        cf->lblHelp->setText(QStringLiteral("请输入每次使用的天数。"));
        EXPECT_TRUE(textFits(cf->lblHelp));
        EXPECT_GE(cf->lblHelp->y(), cf->pages->geometry().bottom());
    }
}

// The examination request's copies of the complaint and the present illness show whole as the
// request is turned to: their boxes widen to the text, a box whose text the room beside its
// caption cannot hold goes onto a row of its own under it, and a text longer than a row
// scrolls in a box as wide as the row.
TEST_F(ScreenLayoutVisit, RequestCopiesOfTheRecordShowWhole)
{
    const QString complaint = QStringLiteral("反复头痛伴头晕三天，晨起加重，无恶心呕吐，无视物旋转，无肢体麻木乏力");
    const QString illness = QStringLiteral("三天前受凉后出现头痛，呈持续性胀痛，自服感冒药后稍缓解，今晨再次加重来诊");
    struct Copy {
        QString complaint, illness;
        bool whole;  // false: longer than a row
    };
    const Copy copies[] = {{QStringLiteral("头痛"), QStringLiteral("三天"), true},
                           {complaint, illness, true},
                           {complaint + complaint + complaint, illness + illness + illness, false}};
    for (const Size& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size.points << " pt, " << size.width << " px");
        const AppFont font(size.points);
        makeScreen();
        openAt(*cf, size.width, size.height);
        for (const Copy& copy : copies) {
            SCOPED_TRACE(copy.complaint.left(8).toStdString());
            cf->txtPatientTalk->setText(copy.complaint);
            cf->txtXbS->setText(copy.illness);
            cf->TabStrWork->setCurrentIndex(frmCF::TabRecord);
            cf->TabStrWork->setCurrentIndex(frmCF::TabExam);
            cf->TabStrWork_Click(frmCF::TabRecord);
            QCoreApplication::processEvents();
            const std::pair<QLineEdit*, const char*> boxes[] = {{cf->TxtZS, "主    诉："}, {cf->txtBs, "病    史："}};
            for (const auto& [box, caption] : boxes) {
                SCOPED_TRACE(box->objectName().toStdString());
                const int need = box->fontMetrics().horizontalAdvance(box->text());
                if (copy.whole) {
                    EXPECT_GE(textRoom(box), need);
                    continue;
                }
                // Under its caption, as wide as the row.
                EXPECT_LT(textRoom(box), need);
                QLabel* label = nullptr;
                for (QLabel* l : cf->Frame3->findChildren<QLabel*>())
                    label = l->text() == QString::fromUtf8(caption) ? l : label;
                ASSERT_TRUE(label);
                EXPECT_GT(box->y(), label->geometry().bottom());
                EXPECT_EQ(box->x(), label->x());
                EXPECT_NEAR(box->geometry().right() + 1, cf->Frame3->width(), twipsToPixelsX(60));
            }
            EXPECT_EQ(misplaced({cf->Frame3, cf->pages->widget(frmCF::TabExam)}).toStdString(), "");
            // Short copies keep their designed line.
            if (copy.complaint.size() < 5) {
                EXPECT_EQ(cf->txtBs->y(), cf->TxtZS->y());
            }
        }
    }
}

}  // namespace workstationtest
