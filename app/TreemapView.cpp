/*
 * Draws entries as a treemap, with tile areas following their sizes, and handles hovering,
 * tooltips, double clicks and the context menu. items() turns the entries into the largest ones
 * plus at most one aggregate for the rest; relayout() places them and then renews labels and
 * hover. Two kinds of index meet here: hovered_ and Tile::index count items, while labels_ and the
 * values in tileOfItem_ count tiles. items_, tiles_, tileOfItem_ and labels_ must therefore change
 * together. Hovering, activation and the menu apply to entry tiles, not to the aggregate.
 */
#include "app/TreemapView.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <limits>
#include <numeric>

#include "app/FileKindStyle.h"
#include "app/ListTool/EntryActions.h"
#include "app/Style/Colors.h"
#include "app/Style/DisplayText.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "core/SizeFormatter.h"
#include "core/TreemapLayout.h"

namespace quillmere {

namespace {

constexpr double cornerRadius = 3;
constexpr double borderWidth = 1.5;
constexpr double labelMargin = 4;
constexpr double labelLineSpacing = 1;
constexpr double labelIconSpacing = 3;
constexpr int sizeFontPixels = 9;
// Marks an item that has no tile in tileOfItem_, as when the view is too small to lay anything
// out.
constexpr std::size_t noTile = std::numeric_limits<std::size_t>::max();

QString displayName(const Entry& entry) { return DisplayText::of(entry.name); }

QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

// Stops at the largest int64_t when the sum overflows. It suits non-negative values: two negative
// ones that overflow would give the maximum too.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<int64_t>::max();
    return sum;
}

// `color` at `opacity` over the opaque `background`, as one opaque colour.
QColor over(const QColor& background, const QColor& color, double opacity) {
    // With an opaque black at opacity 0.25 over white, alpha is 0.25 and each channel becomes 1 +
    // (0 - 1) * 0.25 = 0.75.
    const double alpha = color.alphaF() * opacity;
    auto mix = [alpha](float under, float above) { return float(under + (above - under) * alpha); };
    return QColor::fromRgbF(mix(background.redF(), color.redF()), mix(background.greenF(), color.greenF()),
                            mix(background.blueF(), color.blueF()));
}

QFont nameFont() {
    QFont font = Typography::font(TextStyle::Caption2);
    font.setWeight(QFont::Medium);
    return font;
}

QFont sizeFont() {
    QFont font = Typography::font(TextStyle::Body);
    font.setPixelSize(sizeFontPixels);
    return font;
}

int iconPixels() { return Typography::pixelSize(TextStyle::Caption2); }

}  // namespace

TreemapView::TreemapView(std::vector<Entry> entries, EntryCallback onActivate, EntryCallback onDelete,
                         int maxTiles, QWidget* parent)
    : QWidget(parent),
      entries_(std::move(entries)),
      onActivate_(std::move(onActivate)),
      onDelete_(std::move(onDelete)),
      maxTiles_(std::max(maxTiles, 1)) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // Tiles are blended over the window colour, so the view paints that colour beneath them.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    items_ = items(entries_, maxTiles_);
    relayout();
}

void TreemapView::setEntries(std::vector<Entry> entries) {
    // Equal entries keep the current tiles and hover, and cost no new layout.
    if (entries == entries_) return;
    entries_ = std::move(entries);
    items_ = items(entries_, maxTiles_);
    relayout();
}

// Beyond the limit, the largest limit - 1 entries keep their own item and the rest share one. Ten
// entries with a limit of 4 give three entries and an aggregate counting 7; with a limit of 1, the
// aggregate stands alone and counts all ten.
std::vector<TreemapView::Item> TreemapView::items(std::span<const Entry> entries, int maxTiles) {
    const std::size_t limit = std::size_t(std::max(maxTiles, 1));
    // Sorting positions rather than entries keeps the copy to the entries that get a tile.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so entries of equal size keep their given order and do not trade places when the
    // list is built again.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].sizeBytes > entries[b].sizeBytes;
    });

    std::vector<Item> result;
    // Exactly as many entries as the limit still fit one by one; the aggregate starts with one
    // more.
    if (order.size() <= limit) {
        result.reserve(order.size());
        for (std::size_t position : order) result.emplace_back(entries[position]);
        return result;
    }
    result.reserve(limit);
    for (std::size_t i = 0; i + 1 < limit; ++i) result.emplace_back(entries[order[i]]);
    Aggregate tail{int64_t(order.size() - (limit - 1)), 0};
    for (std::size_t i = limit - 1; i < order.size(); ++i) {
        // A negative size counts as zero, as in weight(), which also keeps saturatingAdd() to the
        // non-negative values it needs.
        tail.bytes = saturatingAdd(tail.bytes, std::max<int64_t>(entries[order[i]].sizeBytes, 0));
    }
    result.emplace_back(tail);
    return result;
}

double TreemapView::weight(const Item& item) {
    const int64_t bytes = std::visit(
        [](const auto& value) -> int64_t {
            // The lambda is instantiated for both alternatives, and Aggregate has no sizeBytes, so
            // the choice has to be made at compile time.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Entry>) {
                return value.sizeBytes;
            } else {
                return value.bytes;
            }
        },
        item);
    return double(std::max<int64_t>(bytes, 0));
}

// Both limits are exclusive: a tile of 54 by 26 gets no label, one of 55 by 27 does.
bool TreemapView::entryLabelFits(QSizeF tileSize) { return tileSize.width() > 54 && tileSize.height() > 26; }

bool TreemapView::aggregateLabelFits(QSizeF tileSize) {
    return tileSize.width() > 60 && tileSize.height() > 24;
}

QString TreemapView::entryToolTip(const Entry& entry) {
    return displayName(entry) + QStringLiteral(" · ") + sizeText(entry.sizeBytes);
}

QString TreemapView::aggregateToolTip(int64_t count, int64_t bytes) {
    return QString::number(count) + QStringLiteral(" autres éléments · ") + sizeText(bytes);
}

QString TreemapView::aggregateLabel(int64_t count) {
    return QLatin1Char('+') + QString::number(count) + QStringLiteral(" éléments");
}

QStringList TreemapView::aggregateLabelLines(int64_t count, QSizeF tileSize, const QFont& font) {
    if (!aggregateLabelFits(tileSize)) return {};
    const QFontMetricsF metrics(font);
    // The border is not available to the text: a tile 64 wide leaves 64 - 3 = 61.
    const double width = tileSize.width() - 2 * borderWidth;
    const QString label = aggregateLabel(count);
    if (metrics.horizontalAdvance(label) <= width) return {label};
    // A narrow tile with the height for two lines shows the count over the word, rather than
    // cutting the word short.
    if (2 * metrics.height() + labelLineSpacing <= tileSize.height() - 2 * borderWidth) {
        // "+12 éléments" splits into "+12" and "éléments". This relies on aggregateLabel() putting
        // no blank inside the number.
        const qsizetype blank = label.indexOf(QLatin1Char(' '));
        return {metrics.elidedText(label.left(blank), Qt::ElideRight, width),
                metrics.elidedText(label.mid(blank + 1), Qt::ElideRight, width)};
    }
    // Centred, and cut short rather than spilling over the neighbours.
    return {metrics.elidedText(label, Qt::ElideRight, width)};
}

QString TreemapView::toolTipMarkup(const QString& plainText) { return DisplayText::toolTip(plainText); }

std::optional<std::size_t> TreemapView::itemIndexAt(QPointF point) const {
    for (const Tile& tile : tiles_) {
        // QRectF::contains() includes the edges, so a point on an edge shared by two tiles belongs
        // to the one laid out first.
        if (tile.rect.contains(point)) return tile.index;
    }
    return std::nullopt;
}

QString TreemapView::toolTipAt(QPointF point) const {
    const std::optional<std::size_t> index = itemIndexAt(point);
    if (!index) return {};
    const Item& item = items_[*index];
    if (const auto* entry = std::get_if<Entry>(&item)) return entryToolTip(*entry);
    const auto& tail = std::get<Aggregate>(item);
    return aggregateToolTip(tail.count, tail.bytes);
}

void TreemapView::relayout() {
    tiles_.clear();
    tileOfItem_.assign(items_.size(), noTile);

    // A view no larger than the two insets leaves no area; tiles_ then stays empty and nothing is
    // painted or hit.
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (area.width() > 0 && area.height() > 0 && !items_.empty()) {
        std::vector<double> weights;
        weights.reserve(items_.size());
        for (const Item& item : items_) weights.push_back(weight(item));
        // The layout works from the origin (0, 0); the offset of the area is added to each tile
        // below.
        const auto laidOut = TreemapLayout::tiles(weights, {0, 0, area.width(), area.height()});
        tiles_.reserve(laidOut.size());
        for (const TreemapLayout::Tile& tile : laidOut) {
            // The size before push_back is the position this tile is about to take; swapping the
            // two statements would shift the mapping by one.
            tileOfItem_[tile.index] = tiles_.size();
            tiles_.push_back({tile.index, QRectF(area.x() + tile.rect.x, area.y() + tile.rect.y,
                                                 tile.rect.width, tile.rect.height)});
        }
    }
    // The order matters: labels are measured from the new tiles, and the hovered index is looked
    // up again because the old one may now mean another item.
    updateLabels();
    updateHoverFromCursor();
    update();
}

void TreemapView::updateLabels() {
    labels_.assign(tiles_.size(), std::nullopt);
    const QFontMetricsF nameMetrics(nameFont());
    // The row takes the taller of text and icon, so both can be centred in it.
    const double nameRowHeight = std::max(nameMetrics.height(), double(iconPixels()));
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const auto* entry = std::get_if<Entry>(&items_[tiles_[i].index]);
        // An aggregate keeps an empty label here, because its lines are worked out while painting.
        if (entry == nullptr || !entryLabelFits(tiles_[i].rect.size())) continue;
        // A tile 100 wide with an icon of 10 leaves 100 - 8 - 10 - 3 = 79 for the name.
        const double nameWidth = tiles_[i].rect.width() - 2 * labelMargin - iconPixels() - labelIconSpacing;
        QString name = displayName(*entry);
        // The label has a single row for the name, so a line break in it becomes a blank.
        name.replace(QLatin1Char('\n'), QLatin1Char(' '));
        labels_[i] = Label{nameMetrics.elidedText(name, Qt::ElideRight, std::max(nameWidth, 0.0)),
                           sizeText(entry->sizeBytes), nameRowHeight};
    }
}

void TreemapView::paintEvent(QPaintEvent* event) {
    if (tiles_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const QColor window = colors.color(QPalette::Window);
    const QColor text = colors.color(QPalette::WindowText);
    const QColor secondaryText = Colors::secondary(colors);
    const QColor aggregateFill = over(window, Colors::secondary(colors), aggregateOpacity);
    const QFont labelNameFont = nameFont();
    const QFont labelSizeFont = sizeFont();
    const QFont aggregateFont = Typography::font(TextStyle::Caption2);
    const QRectF dirty = event->rect();

    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const QRectF& rect = tiles_[i].rect;
        // A hover change asks for single tiles to be repainted, so the others are skipped here.
        if (!rect.intersects(dirty)) continue;
        const Item& item = items_[tiles_[i].index];
        const auto* entry = std::get_if<Entry>(&item);

        // A tile is its translucent tint in a rounded outline with a window-coloured border
        // inside it. Over the window-coloured background that is one opaque rounded rectangle,
        // inset by the border width with the radius less the border: the same pixels, and
        // opaque antialiased fills cost a fraction of translucent ones.
        if (rect.width() > 2 * borderWidth && rect.height() > 2 * borderWidth) {
            // Reached only by tiles over 3 pixels both ways; a thinner one would be all border and
            // stays in the window colour.
            QColor fill = aggregateFill;
            if (entry != nullptr) {
                // An empty hovered_ equals no index, so without a hover all tiles are drawn at
                // rest.
                const bool hovering = hovered_ == tiles_[i].index;
                fill = over(window, FileKindStyle::tint(FileKind::of(*entry), colors),
                            hovering ? hoverOpacity : restingOpacity);
            }
            const double radius = cornerRadius - borderWidth;
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(rect.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth),
                                    radius, radius);
        }

        if (entry != nullptr) {
            if (!labels_[i]) continue;
            const Label& label = *labels_[i];
            painter.save();
            // The label test uses fixed limits and not the font's height, so the text is clipped
            // to its tile. restore() lifts the clip before the next tile.
            painter.setClipRect(rect);
            const double left = rect.x() + labelMargin;
            const double top = rect.y() + labelMargin;
            // Centres the icon in the name row: a row of 13 and an icon of 11 put it 1 below the
            // top.
            const double iconTop = top + (label.nameRowHeight - iconPixels()) / 2;
            painter.drawPixmap(QPointF(left, iconTop), kindIcon(FileKind::of(*entry)));
            const double nameLeft = left + iconPixels() + labelIconSpacing;
            painter.setPen(text);
            painter.setFont(labelNameFont);
            painter.drawText(
                QRectF(nameLeft, top, rect.right() - labelMargin - nameLeft, label.nameRowHeight),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label.name);
            painter.setPen(secondaryText);
            painter.setFont(labelSizeFont);
            const double sizeTop = top + label.nameRowHeight + labelLineSpacing;
            painter.drawText(QRectF(left, sizeTop, rect.width() - 2 * labelMargin, rect.bottom() - sizeTop),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label.size);
            painter.restore();
        } else if (aggregateLabelFits(rect.size())) {
            const auto& tail = std::get<Aggregate>(item);
            // Not empty here, as the same size test has just passed, so the spacing count of lines
            // less one cannot be negative.
            const QStringList lines = aggregateLabelLines(tail.count, rect.size(), aggregateFont);
            const QFontMetricsF metrics(aggregateFont);
            const double blockHeight =
                double(lines.size()) * metrics.height() + double(lines.size() - 1) * labelLineSpacing;
            // Two lines of height 12 make a block of 25, which starts 12.5 above the centre.
            double top = rect.center().y() - blockHeight / 2;
            painter.setPen(secondaryText);
            painter.setFont(aggregateFont);
            for (const QString& line : lines) {
                painter.drawText(QRectF(rect.x(), top, rect.width(), metrics.height()),
                                 Qt::AlignCenter | Qt::TextSingleLine, line);
                top += metrics.height() + labelLineSpacing;
            }
        }
    }
}

const QPixmap& TreemapView::kindIcon(FileKind kind) {
    // The kind's enum value is the slot, so icons_ needs room for all cases. A slot is filled on
    // first use and again when the screen's pixel ratio changes.
    QPixmap& icon = icons_[std::size_t(FileKind::Case(kind))];
    if (icon.isNull() || icon.devicePixelRatio() != devicePixelRatioF()) {
        icon = SymbolIcon::pixmap(kind.symbolName(), iconPixels(), palette().color(QPalette::WindowText),
                                  devicePixelRatioF());
    }
    return icon;
}

void TreemapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void TreemapView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Cached icons carry the previous text colour and must be drawn anew; tiles and labels do
        // not depend on the palette and stay.
        icons_ = {};
        update();
    } else if (event->type() == QEvent::FontChange) {
        // Tile areas come from sizes alone, so a font change needs the labels measured again but
        // no new layout.
        updateLabels();
        update();
    }
}

bool TreemapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<std::size_t> index = itemIndexAt(help->pos());
        if (!index) {
            // Between tiles a tooltip still showing is taken down. Returning true keeps the event
            // from QWidget's own handling.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // With this rectangle Qt hides the tooltip as soon as the cursor leaves the tile, so the
        // next tile can show its own.
        const QRect area = tiles_[tileOfItem_[*index]].rect.toAlignedRect();
        QToolTip::showText(help->globalPos(), toolTipMarkup(toolTipAt(help->pos())), this, area);
        return true;
    }
    return QWidget::event(event);
}

void TreemapView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const std::optional<std::size_t> index = itemIndexAt(event->position());
    // The aggregate counts as nothing hovered, since it has no hover look.
    setHovered(index && std::holds_alternative<Entry>(items_[*index]) ? index : std::nullopt);
}

void TreemapView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(std::nullopt);
}

void TreemapView::updateHoverFromCursor() {
    if (!underMouse()) {
        // Written directly and not through setHovered(): relayout() repaints the whole view next,
        // and the previous index may no longer fit the items.
        hovered_.reset();
        return;
    }
    const std::optional<std::size_t> index = itemIndexAt(mapFromGlobal(QCursor::pos()));
    hovered_ = index && std::holds_alternative<Entry>(items_[*index]) ? index : std::nullopt;
}

void TreemapView::setHovered(std::optional<std::size_t> index) {
    if (index == hovered_) return;
    const std::optional<std::size_t> previous = hovered_;
    hovered_ = index;
    // Both the tile losing the highlight and the one gaining it need repainting; either may be
    // absent at the edge of the treemap.
    if (previous) updateTile(*previous);
    if (index) updateTile(*index);
}

void TreemapView::updateTile(std::size_t index) {
    if (index >= tileOfItem_.size() || tileOfItem_[index] == noTile) return;
    // Rounds outwards, so the pixels partly covered by fractional edges are repainted too.
    update(tiles_[tileOfItem_[index]].rect.toAlignedRect());
}

void TreemapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const std::optional<std::size_t> index = itemIndexAt(event->position());
    const auto* entry = index ? std::get_if<Entry>(&items_[*index]) : nullptr;
    if (entry == nullptr) return;
    // Copies: the callback may give this view new entries, or replace it.
    const Entry activated = *entry;
    const EntryCallback activate = onActivate_;
    if (activate) activate(activated);
}

void TreemapView::contextMenuEvent(QContextMenuEvent* event) {
    const std::optional<std::size_t> index = itemIndexAt(event->pos());
    const auto* entry = index ? std::get_if<Entry>(&items_[*index]) : nullptr;
    // Accepted even over a gap or the aggregate, so the request does not travel on to the parent
    // widget.
    event->accept();
    if (entry != nullptr) showMenu(*entry, event->globalPos());
}

void TreemapView::showMenu(const Entry& entry, const QPoint& globalPos) {
    // The tile menu always offers its items, even where the caller gave no callback.
    const EntryCallback ignore = [](const Entry&) {};
    EntryActions actions;
    actions.onEnter = onActivate_ ? onActivate_ : ignore;
    actions.deleteTitle = QStringLiteral("Supprimer…");
    actions.onDelete = onDelete_ ? onDelete_ : ignore;
    actions.canDelete = canDelete_;
    actions.popup(entry, this, globalPos);
}

}  // namespace quillmere
