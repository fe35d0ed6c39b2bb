/*
 * Draws a path as a row of text buttons inside a sideways scroll area, with a "…" label laid over
 * each end. rebuild() makes the buttons and chevrons from items_, then applyColors() tints them,
 * the strip's height is fixed from the row, and placeEllipses() decides which marks show. A new
 * path enters through setItems(), a click leaves through onSelect_. The scroll bar, though hidden,
 * holds the position: its range and value signals keep the end in view and the marks up to date.
 */
#include "app/Breadcrumb.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include "app/Style/Colors.h"
#include "app/Style/DisplayText.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"

namespace quillmere {

namespace {

constexpr int sideMargin = 16;
constexpr int verticalMargin = 6;
constexpr int spacing = 4;

// Without scroll bars a mouse wheel is the only way along a long path: its usual up and down
// turns move the path sideways.
class SidewaysScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        // Real sideways turns, and events with no vertical part, keep the base class's handling.
        if (delta.x() != 0 || delta.y() == 0) {
            QScrollArea::wheelEvent(event);
            return;
        }
        QScrollBar* bar = horizontalScrollBar();
        // A usual notch of 120 moves three single steps: with a step of 20, 120 * 20 / 40 = 60
        // pixels. A positive turn lowers the value, towards the start of the path; setValue()
        // keeps the result within the range.
        bar->setValue(bar->value() - delta.y() * bar->singleStep() / 40);
        event->accept();
    }
};

// A button drawn as its text alone, without a bezel; the text is underlined under the pointer.
// Its text keeps "&&" for "&" (so no shortcut is taken from a folder's name) and draws it as "&".
class PlainButton final : public QAbstractButton {
public:
    explicit PlainButton(QWidget* parent) : QAbstractButton(parent) { setAttribute(Qt::WA_Hover); }

    QSize sizeHint() const override {
        // Same flags as in paintEvent(), so "A&&B" is measured as the "A&B" that gets drawn.
        return fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, text()) +
               QSize(2 * padding, 2 * padding);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
        return QAbstractButton::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The last crumb is disabled, so it is never underlined like a link.
        if (isEnabled() && underMouse()) {
            QFont underlined = font();
            underlined.setUnderline(true);
            painter.setFont(underlined);
        }
        style()->drawItemText(&painter, rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                              palette(), isEnabled(), text(), QPalette::ButtonText);
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }

private:
    static constexpr int padding = 2;
};

void setButtonTextColor(QAbstractButton* button, const QColor& color) {
    QPalette palette = button->palette();
    // The last crumb is disabled and the window may be inactive; setting one group alone would let
    // the colour change with the state.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ButtonText, color);
    }
    button->setPalette(palette);
}

}  // namespace

Breadcrumb::Breadcrumb(std::vector<BreadcrumbItem> items, SelectCallback onSelect, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), onSelect_(std::move(onSelect)) {
    // No parent yet: setWidget() below hands it to the scroll area, which then owns it.
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    rowLayout_->setSpacing(spacing);
    // This stretch stays the last item of the layout: it keeps a short path at the left, and
    // rebuild() inserts in front of it.
    rowLayout_->addStretch(1);

    scrollArea_ = new SidewaysScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);  // its crumbs take the focus, not the strip
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->viewport()->setAutoFillBackground(false);
    scrollArea_->setWidget(row_);
    // The folder on screen stays in view however long the path grows, and after a resize.
    QScrollBar* bar = scrollArea_->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int maximum) { bar->setValue(maximum); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Over the row's ends, on the window's background: a cut path says so.
    for (QLabel** mark : {&leading_, &trailing_}) {
        *mark = new QLabel(QStringLiteral("…"), this);
        (*mark)->setAutoFillBackground(true);
        (*mark)->setBackgroundRole(QPalette::Window);
        (*mark)->setFont(Typography::font(TextStyle::Body));
        (*mark)->setAlignment(Qt::AlignVCenter | (*mark == leading_ ? Qt::AlignRight : Qt::AlignLeft));
        (*mark)->hide();
    }
    leading_->setObjectName(QStringLiteral("breadcrumbLeadingEllipsis"));
    trailing_->setObjectName(QStringLiteral("breadcrumbTrailingEllipsis"));
    // Connected after the handler that jumps to the end, so on a range change the value is already
    // settled when the marks are placed.
    connect(bar, &QScrollBar::valueChanged, this, &Breadcrumb::placeEllipses);
    connect(bar, &QScrollBar::rangeChanged, this, &Breadcrumb::placeEllipses);

    rebuild();
}

void Breadcrumb::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeEllipses();
}

void Breadcrumb::placeEllipses() {
    const QScrollBar* bar = scrollArea_->horizontalScrollBar();
    // Each mark covers the row's margin and a little more, so no cut letter shows beside it.
    const int width = sideMargin + leading_->sizeHint().width() + spacing;
    const int height = scrollArea_->height();
    leading_->setGeometry(0, 0, width, height);
    trailing_->setGeometry(this->width() - width, 0, width, height);
    // A mark shows where something is scrolled out of sight. With a range of 0 to 300, value 120
    // shows both, 300 only the leading one; a path that fits has a range of 0 to 0 and shows
    // neither.
    leading_->setVisible(bar->value() > bar->minimum());
    trailing_->setVisible(bar->value() < bar->maximum());
    leading_->raise();
    trailing_->raise();
}

void Breadcrumb::setItems(std::vector<BreadcrumbItem> items) {
    // An equal path keeps its buttons, and with them the keyboard focus and the scroll position.
    if (items == items_) return;
    items_ = std::move(items);
    rebuild();
}

void Breadcrumb::rebuild() {
    // The old buttons go later: this may run inside the click handler of one of them.
    for (QLabel* old : chevrons_) {
        rowLayout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    for (QAbstractButton* old : buttons_) {
        rowLayout_->removeWidget(old);
        old->hide();
        // Until the event loop deletes it, the old button can no longer call onSelect_.
        old->disconnect(this);
        old->deleteLater();
    }
    chevrons_.clear();
    buttons_.clear();

    // With the old widgets removed only the stretch is left, so this is 0. Items A, B, C then land
    // at 0, 2 and 4 with chevrons at 1 and 3, and the stretch moves to 5.
    const int stretchIndex = rowLayout_->count() - 1;
    int position = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const bool isLast = i + 1 == items_.size();
        if (i > 0) {
            auto* chevron = new QLabel(row_);
            chevrons_.push_back(chevron);
            rowLayout_->insertWidget(stretchIndex + position++, chevron, 0, Qt::AlignVCenter);
            chevron->show();
        }
        auto* button = new PlainButton(row_);
        button->setFocusPolicy(Qt::TabFocus);
        button->setText(Typography::escapedMnemonic(items_[i].name));
        QFont font = Typography::font(TextStyle::Body);
        if (isLast) font.setWeight(QFont::DemiBold);
        button->setFont(font);
        // Being disabled, the last crumb neither emits clicked nor takes the focus.
        button->setEnabled(!isLast);
        if (!isLast) {
            button->setCursor(Qt::PointingHandCursor);
            // Captured by value: items_ may be replaced while the callback is still using the url.
            const FilePath url = items_[i].url;
            connect(button, &QAbstractButton::clicked, this, [this, url] {
                // A copy: the callback may hand this breadcrumb a new path.
                const SelectCallback select = onSelect_;
                if (select) select(url);
            });
        }
        buttons_.push_back(button);
        rowLayout_->insertWidget(stretchIndex + position++, button, 0, Qt::AlignVCenter);
        // Shown now, because a layout leaves hidden widgets out of the size hint read below.
        button->show();
    }
    // The chevrons get their pixmaps here, so this comes before the height is taken from the row.
    applyColors();
    scrollArea_->setFixedHeight(row_->sizeHint().height());
    setToolTip(items_.empty() ? QString() : DisplayText::toolTip(DisplayText::of(items_.back().url)));
    placeEllipses();
}

void Breadcrumb::applyColors() {
    const QColor accent = Colors::accent(palette());
    const QColor primary = palette().color(QPalette::Active, QPalette::WindowText);
    const QColor tertiary = Colors::named(NamedColor::TertiaryLabel, palette());
    const int chevronSize = Typography::pixelSize(TextStyle::Caption2);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        setButtonTextColor(buttons_[i], i + 1 == buttons_.size() ? primary : accent);
    }
    for (QLabel* chevron : chevrons_) {
        chevron->setPixmap(SymbolIcon::pixmap("chevron.right", chevronSize, tertiary, devicePixelRatioF()));
    }
    for (QLabel* mark : {leading_, trailing_}) Typography::setTextColor(mark, Colors::secondary(palette()));
}

void Breadcrumb::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // applyColors() sets only the children's palettes, so it does not bring this event back.
    if (event->type() == QEvent::PaletteChange) applyColors();
    if (event->type() == QEvent::FontChange) scrollArea_->setFixedHeight(row_->sizeHint().height());
}

}  // namespace quillmere
