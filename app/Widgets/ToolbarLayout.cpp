/*
 * Lays out a toolbar row in two groups, leading items from the left edge and trailing items from
 * the right. When room runs out, the count shrinks first, then toolbar buttons drop to their
 * symbols one by one, and the count takes whatever room is left. sizeHint() reports the row with
 * everything whole and minimumSize() with everything at its smallest; setGeometry() chooses
 * between these on each pass. Hidden items take neither width nor spacing, because measuring and
 * placing both go through shown().
 */
#include "app/Widgets/ToolbarLayout.h"

#include <QWidget>

#include <algorithm>

#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/ToolbarButton.h"

namespace quillmere {

namespace {

ToolbarButton* buttonOf(const QLayoutItem* item) { return qobject_cast<ToolbarButton*>(item->widget()); }

}  // namespace

ToolbarLayout::ToolbarLayout(QWidget* parent) : QLayout(parent) {}

// Deletes the layout items only; a QWidgetItem does not own its widget.
ToolbarLayout::~ToolbarLayout() {
    for (Item& item : items_) delete item.item;
}

// `index` counts within the group, hidden widgets included; a negative one, or one past the end,
// appends. With A and B leading and C trailing, leading 1 lands between A and B, and trailing 0
// just before C. This relies on leading items standing before trailing ones in items_.
void ToolbarLayout::insertWidget(Group group, int index, QWidget* widget) {
    // Comes before any iterator is taken: a widget already in a layout is removed from it here,
    // and if that is this layout, items_ changes.
    addChildWidget(widget);
    const auto groupStart = group == Group::leading
                                ? items_.begin()
                                : std::find_if(items_.begin(), items_.end(), [](const Item& item) {
                                      return item.group == Group::trailing;
                                  });
    const auto groupEnd = group == Group::leading
                              ? std::find_if(items_.begin(), items_.end(),
                                             [](const Item& item) { return item.group == Group::trailing; })
                              : items_.end();
    const auto at = index < 0 || index > groupEnd - groupStart ? groupEnd : groupStart + index;
    items_.insert(at, Item{new QWidgetItem(widget), group});
    invalidate();
}

// The position within the group, as insertWidget() counts it, or -1 when the widget is not in that
// group.
int ToolbarLayout::indexOf(Group group, const QWidget* widget) const {
    int index = 0;
    for (const Item& item : items_) {
        if (item.group != group) continue;
        if (item.item->widget() == widget) return index;
        ++index;
    }
    return -1;
}

// Marks are only added, so several buttons can carry one; they then give way in row order.
// setGeometry() reads the mark for toolbar buttons alone.
void ToolbarLayout::setGivesWayFirst(QWidget* button) {
    for (Item& item : items_) {
        if (item.item->widget() == button) item.givesWayFirst = true;
    }
    invalidate();
}

void ToolbarLayout::setCountShortest(const QString& text) {
    if (text == countShortest_) return;
    countShortest_ = text;
    invalidate();
}

// Needs count_ to be set; callers test it first. The extra pixel matches the one in
// ElidedLabel::sizeHint().
int ToolbarLayout::countShortestWidth() const {
    const int letters = count_->minimumSizeHint().width();
    if (countShortest_.isEmpty()) return letters;
    return std::max(letters, count_->fontMetrics().horizontalAdvance(countShortest_) + 1);
}

std::vector<QWidget*> ToolbarLayout::widgets() const {
    std::vector<QWidget*> result;
    for (const Item& item : items_) result.push_back(item.item->widget());
    return result;
}

// Items added through QLayout's general interface join the leading group, and the layout deletes
// them in the end.
void ToolbarLayout::addItem(QLayoutItem* item) { items_.push_back(Item{item, Group::leading}); }

QLayoutItem* ToolbarLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[std::size_t(index)].item : nullptr;
}

QLayoutItem* ToolbarLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* taken = items_[std::size_t(index)].item;
    items_.erase(items_.begin() + index);
    // Cleared with its item, so the measuring code does not go on using a widget the layout no
    // longer holds. The caller now owns the returned item.
    if (taken->widget() == count_) count_ = nullptr;
    invalidate();
    return taken;
}

// The pointers lead into items_ and are good only until an item is inserted or taken.
std::vector<const ToolbarLayout::Item*> ToolbarLayout::shown() const {
    std::vector<const Item*> result;
    for (const Item& item : items_) {
        if (!item.item->isEmpty()) result.push_back(&item);
    }
    return result;
}

int ToolbarLayout::gaps(std::size_t shownCount) const {
    // Four items at a spacing of 8 need 24. The test also keeps an unsigned count of 0 from
    // wrapping round in the subtraction.
    return shownCount < 2 ? 0 : int(shownCount - 1) * spacing();
}

int ToolbarLayout::heightOfItems() const {
    int height = 0;
    for (const Item* item : shown()) height = std::max(height, item->item->sizeHint().height());
    return height;
}

QSize ToolbarLayout::sizeHint() const {
    const std::vector<const Item*> items = shown();
    int width = gaps(items.size());
    for (const Item* item : items) {
        const ToolbarButton* button = buttonOf(item->item);
        // Not the button's own size hint: that shrinks once it is compact, and the row would then
        // stop asking for the room to show its text again.
        width += button != nullptr ? button->fullWidth() : item->item->sizeHint().width();
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), heightOfItems() + margins.top() + margins.bottom()};
}

QSize ToolbarLayout::minimumSize() const {
    const std::vector<const Item*> items = shown();
    int width = gaps(items.size());
    for (const Item* item : items) {
        if (const ToolbarButton* button = buttonOf(item->item)) {
            width += button->compactWidth();
        } else if (count_ != nullptr && item->item->widget() == count_) {
            // A count whose whole text is shorter than the reserved width needs no more than that
            // text.
            width += std::min(count_->sizeHint().width(), countShortestWidth());
        } else {
            width += item->item->sizeHint().width();
        }
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), heightOfItems() + margins.top() + margins.bottom()};
}

void ToolbarLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const std::vector<const Item*> items = shown();

    // The room the row asks for with every text whole, the count at its shortest.
    int fixed = gaps(items.size());
    int countWhole = 0;
    int countShortest = 0;
    std::vector<ToolbarButton*> givingWay;  // in the order they give way
    // Two passes over the row: marked buttons first, then the others, each in row order.
    for (bool first : {true, false}) {
        for (const Item* item : items) {
            ToolbarButton* button = buttonOf(item->item);
            if (button != nullptr && item->givesWayFirst == first) givingWay.push_back(button);
        }
    }
    for (const Item* item : items) {
        if (const ToolbarButton* button = buttonOf(item->item)) {
            fixed += button->fullWidth();
        } else if (count_ != nullptr && item->item->widget() == count_) {
            countWhole = count_->sizeHint().width();
            countShortest = std::min(countWhole, countShortestWidth());
        } else {
            fixed += item->item->sizeHint().width();
        }
    }
    // Buttons show their symbols only while the row, its count shortest, still lacks room.
    std::vector<ToolbarButton*> compact;
    // Say 300 is available, fixed is 280, and the count is 80 whole and 30 at its shortest. As 280
    // + 30 is too much, the first button gives up 50, and 230 + 30 fits, so the others keep their
    // text. The count then gets 300 - 230 = 70.
    if (fixed + countWhole > area.width()) {
        for (ToolbarButton* button : givingWay) {
            if (fixed + countShortest <= area.width()) break;
            fixed -= button->fullWidth() - button->compactWidth();
            compact.push_back(button);
        }
    }
    // The bounds are in order because countShortest was capped at countWhole. Without a count both
    // are 0.
    const int countWidth = std::clamp(area.width() - fixed, countShortest, countWhole);

    const auto widthOf = [&](const Item* item) {
        if (ToolbarButton* button = buttonOf(item->item)) {
            const bool isCompact = std::find(compact.begin(), compact.end(), button) != compact.end();
            return isCompact ? button->compactWidth() : button->fullWidth();
        }
        if (count_ != nullptr && item->item->widget() == count_) return countWidth;
        return item->item->sizeHint().width();
    };
    const auto place = [&](const Item* item, int x, int width) {
        const int height = std::min(area.height(), item->item->sizeHint().height());
        item->item->setGeometry(QRect(x, area.top() + (area.height() - height) / 2, width, height));
    };
    int left = area.left();
    for (const Item* item : items) {
        if (item->group != Group::leading) continue;
        const int width = widthOf(item);
        place(item, left, width);
        left += width + spacing();
    }
    // One past the last pixel, as QRect::right() lies inside the area. Walking backwards puts the
    // last trailing item at the edge. From minimumSize() up, the two groups cannot meet, since the
    // chosen widths and gaps fit the area.
    int right = area.right() + 1;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((*it)->group != Group::trailing) continue;
        const int width = widthOf(*it);
        right -= width;
        place(*it, right, width);
        right -= spacing();
    }
    // Last, so a button's new size hint finds its place already given.
    for (const Item* item : items) {
        // A change here asks for another layout pass. That pass reaches the same choice, because
        // fullWidth() and compactWidth() do not depend on the current mode, and setCompact() then
        // returns at once, which ends the cycle.
        if (ToolbarButton* button = buttonOf(item->item))
            button->setCompact(std::find(compact.begin(), compact.end(), button) != compact.end());
    }
}

}  // namespace quillmere
