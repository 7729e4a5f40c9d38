// The program's look as the test main sets it up: the Simplified Chinese face for every text
// and every font name of the table, Qt's own texts in Chinese, Chinese dates by default, and
// message boxes whose frame holds their title and has no minimise or maximise button.
#include "platform/desktop/appearance.h"
#include "platform/desktop/fonts.h"
#include "platform/seams/frames.h"
#include "platform/seams/seams.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace platform::desktop;
namespace seams = platform::seams;

namespace {

// The glyphs whose Japanese and Simplified Chinese forms differ.
const QString kSample = QStringLiteral("门骨直");

QImage drawn(const QFont& font)
{
    QImage image(160, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, kSample);
    return image;
}

QFont face(const QString& family)
{
    QFont f(family);
    f.setPointSizeF(QApplication::font().pointSizeF());
    return f;
}

}  // namespace

TEST(Appearance, TheDefaultFontDrawsTheSimplifiedChineseForms)
{
    const QImage byDefault = drawn(QApplication::font());
    EXPECT_EQ(byDefault, drawn(face(QStringLiteral("Noto Sans CJK SC"))));
    // The comparison sees the difference it guards against.
    EXPECT_NE(byDefault, drawn(face(QStringLiteral("Noto Sans CJK JP"))));
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), DefaultPointSize);
}

TEST(Appearance, EveryFontNameOfTheTableDrawsItsChineseFaceOnScreen)
{
    for (const QString& name : mappedFontNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(drawn(face(name)), drawn(face(chineseFace(name))));
    }
    EXPECT_EQ(chineseFace(QStringLiteral(" 宋体 ")), QStringLiteral("Noto Serif CJK SC"));
    EXPECT_EQ(chineseFace(QStringLiteral("small fonts")), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_TRUE(chineseFace(QStringLiteral("DejaVu Sans")).isEmpty());
}

TEST(Appearance, QtsOwnTextsAreChinese)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text().remove(u'&'), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("取消"));
    EXPECT_TRUE(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("否")));

    QLineEdit edit(QStringLiteral("x"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(u'\t', 0, 0);  // without the shortcut
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))));
    }
}

TEST(Appearance, DatesAndNumbersAreChineseByDefault)
{
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 27), QLocale::ShortFormat), QStringLiteral("2026/12/27"));
}

TEST(Appearance, MessageBoxesHoldTheirTitleAndHaveNoMinimiseOrMaximiseButton)
{
    const QString title = QStringLiteral("门诊医生站——审核口令修改结果");
    auto box = seams::makeMessageBox(nullptr, seams::Icon::Information, title, QStringLiteral("好"),
                                     seams::Buttons::YesNo);
    box->show();
    EXPECT_GE(box->width(), seams::widthForTitle(title));
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(box->button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));

    // A dialog that asks for the buttons keeps them; a tool window stays one; a frameless
    // box stays frameless.
    for (const Qt::WindowFlags own : {Qt::Window | Qt::WindowMinMaxButtonsHint, Qt::WindowFlags(Qt::Tool)})
        EXPECT_EQ(seams::dialogFlags(own), own);
    EXPECT_TRUE(seams::dialogFlags(Qt::Dialog | Qt::FramelessWindowHint) & Qt::FramelessWindowHint);
}
