#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "app/BreadcrumbItem.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QAbstractButton;

namespace quillmere {

// The path from the chosen root down to the folder shown, one button per folder with chevrons
// between them. Every folder but the last is a link back up the tree; the last one, the folder on
// screen, is drawn in bold and does nothing. A path wider than the view scrolls sideways without
// scroll bars and always shows its end; "…" marks the side where it goes on, and the tooltip holds
// the whole path.
class Breadcrumb : public QWidget {
    Q_OBJECT
public:
    using SelectCallback = std::function<void(const FilePath&)>;

    Breadcrumb(std::vector<BreadcrumbItem> items, SelectCallback onSelect, QWidget* parent = nullptr);

    const std::vector<BreadcrumbItem>& items() const { return items_; }
    // Shows another path. Safe to call from `onSelect`, while one of the old buttons is pressed.
    void setItems(std::vector<BreadcrumbItem> items);

    // One button per item, in order.
    const std::vector<QAbstractButton*>& buttons() const { return buttons_; }
    QScrollArea* scrollArea() const { return scrollArea_; }
    // The marks of a path cut at its start and at its end.
    QLabel* leadingEllipsis() const { return leading_; }
    QLabel* trailingEllipsis() const { return trailing_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void applyColors();
    void placeEllipses();

    std::vector<BreadcrumbItem> items_;
    SelectCallback onSelect_;
    QScrollArea* scrollArea_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    std::vector<QAbstractButton*> buttons_;
    std::vector<QLabel*> chevrons_;
    QLabel* leading_;
    QLabel* trailing_;
};

}  // namespace quillmere
