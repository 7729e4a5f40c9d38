/*
 * Turns a page given in twips into the point-based layout of a QTextDocument and paints single
 * pages of it. The setup is also stored on the document as a dynamic property, so it can be read
 * back in twips. Counting and drawing first apply the stored or default setup when the document
 * has no page height yet.
 */
#include "platform/richtext/page.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

namespace platform::richtext {

namespace {
constexpr double TwipsPerPoint = 20.0;
const char* const kPageProperty = "richtextPage";
}  // namespace

void applyPage(QTextDocument& doc, const PageSetup& page)
{
    // Comes first because it overwrites the root frame's margins, which are set next.
    doc.setDocumentMargin(0);
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setLeftMargin(page.marginLeft / TwipsPerPoint);
    root.setRightMargin(page.marginRight / TwipsPerPoint);
    root.setTopMargin(page.marginTop / TwipsPerPoint);
    root.setBottomMargin(page.marginBottom / TwipsPerPoint);
    doc.rootFrame()->setFrameFormat(root);
    doc.setPageSize(QSizeF(page.width / TwipsPerPoint, page.height / TwipsPerPoint));
    // The order must match both pageOf and the member order of PageSetup.
    doc.setProperty(kPageProperty, QVariant::fromValue(QList<double>{page.width, page.height, page.marginLeft,
                                                                      page.marginTop, page.marginRight,
                                                                      page.marginBottom}));
}

PageSetup pageOf(const QTextDocument& doc)
{
    const auto v = doc.property(kPageProperty).value<QList<double>>();
    // A document without a stored page has an empty list here and gets the defaults.
    if (v.size() != 6)
        return {};
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

int pageCount(QTextDocument& doc)
{
    if (doc.pageSize().height() <= 0)
        applyPage(doc, pageOf(doc));
    return doc.pageCount();
}

void drawPage(QTextDocument& doc, int index, QPainter& painter, const QRectF& target)
{
    if (doc.pageSize().height() <= 0)
        applyPage(doc, pageOf(doc));
    const QSizeF size = doc.pageSize();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    const QRectF pageRect(0, index * size.height(), size.width(), size.height());
    // With a height of 800, index 2 lies at 1600 to 2400 in the layout; the shift brings its top
    // to the target's top. It follows the scaling, so it counts in points.
    painter.translate(0, -pageRect.top());
    painter.setClipRect(pageRect);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = pageRect;
    // Text without a colour of its own is drawn black whatever the application palette is.
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace platform::richtext
