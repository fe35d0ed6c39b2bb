#pragma once

#include <QLayout>

#include <vector>

namespace quillmere {

class ElidedLabel;

// The row of a tool's toolbar: a leading group from the left edge, a trailing group flush with the
// right edge, and between them the flexible space. One rule fits it to any width:
//
// 1. the flexible space gives way first;
// 2. then the count (the ElidedLabel given by setCount) shortens, down to its shortest text (its
//    first part, "12 trouvés…");
// 3. then the ToolbarButtons show their symbols only, one after the other (those marked
//    givesWayFirst, then the others, each group from the left), each only while the row still
//    needs room; the count takes back what they free, up to its whole text.
//
// So nothing is cut while blank space remains, and at any width the trailing group ends at the
// right margin. Hidden widgets take no room. Other widgets (pickers, labels) keep their size.
class ToolbarLayout : public QLayout {
    Q_OBJECT
public:
    enum class Group { leading, trailing };

    explicit ToolbarLayout(QWidget* parent = nullptr);
    ~ToolbarLayout() override;

    // Puts `widget` at `index` of its group (-1: at its end).
    void insertWidget(Group group, int index, QWidget* widget);
    // The widget's group and its index there; -1 for a widget not in the row.
    int indexOf(Group group, const QWidget* widget) const;
    // The widget that shortens (it must be in the row), and the text it keeps at least.
    void setCount(ElidedLabel* count) { count_ = count; }
    void setCountShortest(const QString& text);
    // A button that shows its symbol only before the others do.
    void setGivesWayFirst(QWidget* button);

    // The widgets left to right, both groups.
    std::vector<QWidget*> widgets() const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    struct Item {
        QLayoutItem* item;
        Group group;
        bool givesWayFirst = false;
    };
    // The items that take room, left to right.
    std::vector<const Item*> shown() const;
    int gaps(std::size_t shownCount) const;
    int heightOfItems() const;
    int countShortestWidth() const;

    std::vector<Item> items_;  // the leading group, then the trailing one
    ElidedLabel* count_ = nullptr;
    QString countShortest_;
};

}  // namespace quillmere
