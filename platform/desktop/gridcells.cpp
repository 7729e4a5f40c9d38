#include "platform/desktop/grid.h"

#include "platform/desktop/gridtextwidth.h"
#include "platform/runtime/format.h"

#include <stdexcept>

namespace platform::desktop {

namespace {

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

// The helpers of setTextMatrix are inline: they are called once a cell, only from this file.
inline void Grid::checkCell(int row, int col) const
{
    if (row < 0 || row >= model_->rows() || col < 0 || col >= model_->cols())
        throw std::out_of_range("grid cell out of range");
}

bool Grid::isFixed(int row, int col) const
{
    return row < fixedRows_ || col < fixedCols_;
}

QString Grid::textMatrix(int row, int col) const
{
    checkCell(row, col);
    return model_->cell(row, col).text;
}

inline int Grid::shownNeed(const QString& shown, int width)
{
    // Most texts are shown to fit without being measured: the sum of their characters'
    // advances bounds their width.
    if (!widthBound_)
        widthBound_ = TextWidthBound::forFont(font(), this);
    const qint64 bound = widthBound_->sum(shown);
    if (bound >= 0 && TextWidthBound::pixels(bound) + 12 <= width)
        return width;
    // The rest are measured once each: a fill writes the same few texts row after row.
    auto known = measuredNeeds_.constFind(shown);
    if (known == measuredNeeds_.cend()) {
        if (measuredNeeds_.size() >= 4096)
            measuredNeeds_.clear();
        known = measuredNeeds_.insert(shown, measuredNeed(shown));
    }
    return std::max(width, known.value());
}

int Grid::measuredNeed(const QString& shown) const
{
    const QFontMetrics metrics = fontMetrics();
    if (!shown.contains(u'\n'))
        return metrics.horizontalAdvance(shown) + 12;
    // The lines of a text are drawn one below the other: the widest is what it needs.
    int widest = 0;
    for (const QStringView line : QStringView(shown).split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    return widest + 12;
}

inline void Grid::growColumn(int row, int col, const QString& text)
{
    // A shown column is as wide as its caption and its texts need, from its own width (given
    // or the caption's) up; a hidden one is noted as 0 wide and fitted when shown again, and
    // one given no pixels never grows.
    int& width = shownWidth_[std::size_t(col)];
    if (width < 0)
        width = isColumnHidden(col) ? 0 : columnWidth(col);
    if (width <= 0)
        return;
    // Each branch passes its own text on: a conditional of the raw text and a display would copy
    // the raw one.
    const int need = rawShown_[std::size_t(col)] ? shownNeed(text, width) : shownNeed(computeDisplay(row, col, text), width);
    if (need > width)
        QTableView::setColumnWidth(col, need);
}

int Grid::fittedWidth(int col, int width)
{
    width = std::max(width, captionWidth(col));
    const bool raw = rawShown_[std::size_t(col)];
    for (int r = fixedRows_; r < rows(); ++r) {
        const QString& text = model_->cell(r, col).text;
        if (!text.isEmpty())
            width = raw ? shownNeed(text, width) : shownNeed(computeDisplay(r, col, text), width);
    }
    return width;
}

void Grid::fitShownColumn(int col)
{
    if (isColumnHidden(col) || columnWidth(col) <= 0)
        return;
    const int width = fittedWidth(col, columnWidth(col));
    if (width > columnWidth(col))
        QTableView::setColumnWidth(col, width);
}

// A shown column is at least as wide as its caption.
void Grid::holdCaption(int col)
{
    if (isColumnHidden(col) || columnWidth(col) <= 0)
        return;
    const int need = captionWidth(col);
    if (need > columnWidth(col))
        QTableView::setColumnWidth(col, need);
}

void Grid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    GridModel::Cell& cell = model_->cell(row, col);
    if (!text.isEmpty() && cell.text == text)
        return;
    cell.text = text;
    cell.flags |= GridModel::Cell::Written;
    model_->changed(row, col, row, col);
    if (row >= fixedRows_ && !text.isEmpty())
        growColumn(row, col, text);
    else if (!text.isEmpty())
        holdCaption(col);
    if (mergeMode_ != MergeMode::Never || !spans_.isEmpty())
        scheduleMerges();
}

QString Grid::displayText(int row, int col) const
{
    return computeDisplay(row, col, textMatrix(row, col));
}

bool Grid::isChecked(int row, int col) const
{
    return isTickedText(textMatrix(row, col));
}

bool Grid::isTickedText(const QString& text)
{
    const QString raw = text.trimmed();
    if (raw.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double value = raw.toDouble(&ok);
    return ok && (value == -1.0 || value == 1.0);
}

bool Grid::showsCheckBox(const GridModel::Cell& cell, int row, int col) const
{
    return (cell.flags & GridModel::Cell::Written) && !isFixed(row, col) && colBoolean_.contains(col);
}

QString Grid::computeDisplay(int row, int col, const QString& raw) const
{
    if (row < fixedRows_ || (col < int(rawShown_.size()) && rawShown_[std::size_t(col)]))
        return raw;
    if (colBoolean_.contains(col))
        return QString();
    const auto combo = colCombo_.constFind(col);
    if (combo != colCombo_.constEnd()) {
        for (const ComboEntry& entry : combo->entries) {
            if (!entry.value.isEmpty() && entry.value == raw)
                return entry.name;
        }
    }
    const auto format = colFormat_.constFind(col);
    if (raw.isEmpty() || format == colFormat_.constEnd() || format->isEmpty())
        return raw;
    if (std::size_t(col) >= formatted_.size())
        return platform::runtime::Format(QVariant(raw), *format);
    QHash<QString, QString>& known = formatted_[std::size_t(col)];
    const auto it = known.constFind(raw);
    if (it != known.cend())
        return it.value();
    if (known.size() >= 4096)
        known.clear();
    return known.insert(raw, platform::runtime::Format(QVariant(raw), *format)).value();
}

Qt::Alignment Grid::effectiveAlignment(const GridModel::Cell& cell, int row, int col) const
{
    if (const quint16 own = model_->look(cell).align)
        return Qt::Alignment(own);
    const auto align = colAlign_.constFind(col);
    if (align != colAlign_.constEnd())
        return *align;
    // A column aligned by its contents: numbers to the right, looked at where a cell is shown.
    return (row >= fixedRows_ && isNumber(cell.text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

bool Grid::displayIsRaw(int col) const
{
    return !colBoolean_.contains(col) && !colCombo_.contains(col) && colFormat_.value(col).isEmpty();
}

void Grid::refreshColumn(int col)
{
    if (col >= 0 && col < int(rawShown_.size())) {
        rawShown_[std::size_t(col)] = displayIsRaw(col);
        formatted_[std::size_t(col)].clear();
    }
    if (col >= 0 && col < cols() && rows() > 0)
        model_->changed(0, col, rows() - 1, col);
    scheduleMerges();
}

}  // namespace platform::desktop
