#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "core/Entry.h"
#include "core/FileKind.h"

namespace quillmere {

// A folder's children as a treemap: one rounded tile per entry, its area proportional to the
// entry's size and its colour the kind's tint. Past `maxTiles` the smallest entries fold into one
// grey tile. Double-clicking an entry tile activates it; its context menu enters a folder, reveals
// the item in the file manager or asks to delete it. The whole map is painted by this one widget:
// tiles are rectangles, not child widgets, so a folder of 200 children costs 200 rectangles.
class TreemapView : public QWidget {
    Q_OBJECT
public:
    using EntryCallback = std::function<void(const Entry&)>;

    // The folded tail: `count` entries whose sizes add up to `bytes`.
    struct Aggregate {
        int64_t count = 0;
        int64_t bytes = 0;
        friend bool operator==(const Aggregate&, const Aggregate&) = default;
    };
    // One tile's worth of content: an entry, or the folded tail.
    using Item = std::variant<Entry, Aggregate>;

    // One laid-out item: `index` into the item list, `rect` in this widget's coordinates.
    struct Tile {
        std::size_t index = 0;
        QRectF rect;
    };

    static constexpr double inset = 2;
    static constexpr double restingOpacity = 0.38;
    static constexpr double hoverOpacity = 0.6;
    static constexpr double aggregateOpacity = 0.18;

    // `maxTiles` below 1 counts as 1.
    TreemapView(std::vector<Entry> entries, EntryCallback onActivate, EntryCallback onDelete, int maxTiles,
                QWidget* parent = nullptr);

    const std::vector<Entry>& entries() const { return entries_; }
    void setEntries(std::vector<Entry> entries);
    int maxTiles() const { return maxTiles_; }
    // Asked as a tile's menu opens: "Supprimer…" shows disabled while it answers false.
    void setCanDelete(std::function<bool()> canDelete) { canDelete_ = std::move(canDelete); }

    const std::vector<Item>& shownItems() const { return items_; }
    const std::vector<Tile>& tiles() const { return tiles_; }
    // The entry tile under the pointer; the aggregate tile never counts as hovered.
    std::optional<std::size_t> hoveredIndex() const { return hovered_; }
    // The item whose tile holds `point`, if any.
    std::optional<std::size_t> itemIndexAt(QPointF point) const;
    // The tooltip of the tile under `point`, as plain text; empty between tiles.
    QString toolTipAt(QPointF point) const;

    QSize sizeHint() const override { return {480, 320}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

    // Sorted largest first (a stable sort: equal sizes keep their order); with more entries than
    // `maxTiles`, the first `maxTiles` − 1 followed by one aggregate of all the others.
    static std::vector<Item> items(std::span<const Entry> entries, int maxTiles);
    // The item's share in the layout: its size, or 0 for a negative size.
    static double weight(const Item& item);
    // Labels are drawn only on tiles strictly larger than these bounds.
    static bool entryLabelFits(QSizeF tileSize);
    static bool aggregateLabelFits(QSizeF tileSize);
    static QString entryToolTip(const Entry& entry);
    static QString aggregateToolTip(int64_t count, int64_t bytes);
    static QString aggregateLabel(int64_t count);
    // The lines of the aggregate tile's label as drawn in `font` on a tile of `tileSize`: the
    // label on one line where it fits, else the count over " éléments" where two lines fit, else
    // the label shortened; none on a tile too small for a label.
    static QStringList aggregateLabelLines(int64_t count, QSizeF tileSize, const QFont& font);
    // What to hand QToolTip so that `plainText` shows exactly as written (tooltips would
    // otherwise take a name such as "<b>x</b>" for markup).
    static QString toolTipMarkup(const QString& plainText);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The texts of an entry tile large enough for a label, fitted to its width.
    struct Label {
        QString name;
        QString size;
        double nameRowHeight = 0;
    };

    void relayout();
    void updateLabels();
    void setHovered(std::optional<std::size_t> index);
    void updateHoverFromCursor();
    void updateTile(std::size_t index);
    const QPixmap& kindIcon(FileKind kind);
    void showMenu(const Entry& entry, const QPoint& globalPos);

    std::vector<Entry> entries_;
    EntryCallback onActivate_;
    EntryCallback onDelete_;
    std::function<bool()> canDelete_;
    int maxTiles_;
    std::vector<Item> items_;
    std::vector<Tile> tiles_;
    std::vector<std::optional<Label>> labels_;  // parallel to tiles_
    std::vector<std::size_t> tileOfItem_;       // item index -> tile index, or npos
    std::optional<std::size_t> hovered_;
    std::array<QPixmap, FileKind::caseCount> icons_;
};

}  // namespace quillmere
