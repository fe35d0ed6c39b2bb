/*
 * Stacks a large symbol, a title and an optional description in the middle of its area. The
 * constructor builds the labels once; updateColors() then draws the symbol and tints the
 * description, and runs again on each palette change.
 */
#include "app/ContentUnavailableView.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/Colors.h"
#include "app/SymbolIcon.h"
#include "app/Typography.h"

namespace quillmere {

namespace {
constexpr int symbolSize = 48;
}

ContentUnavailableView::ContentUnavailableView(const QString& symbol, const QString& title,
                                               const QString& description, QWidget* parent)
    : QWidget(parent), symbol_(symbol) {
    image_ = new QLabel(this);
    image_->setAlignment(Qt::AlignCenter);
    // Fixed at 56 pixels, so the texts keep their place whatever the symbol's own height.
    image_->setFixedHeight(symbolSize + 8);

    QFont titleFont = Typography::font(TextStyle::Title2);
    titleFont.setWeight(QFont::DemiBold);
    title_ = Typography::label(title, TextStyle::Title2, this);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);

    description_ = Typography::label(description, TextStyle::Body, this);
    description_->setAlignment(Qt::AlignCenter);
    description_->setWordWrap(true);
    description_->setMaximumWidth(420);
    // A hidden label takes no room in the layout, so an empty description leaves no gap.
    description_->setVisible(!description.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(6);
    // This stretch and its twin at the end share the spare height and centre the block.
    layout->addStretch(1);
    layout->addWidget(image_, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(title_, 0, Qt::AlignHCenter);
    layout->addWidget(description_, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    updateColors();
}

QString ContentUnavailableView::title() const { return title_->text(); }

QString ContentUnavailableView::description() const { return description_->text(); }

void ContentUnavailableView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateColors();
}

void ContentUnavailableView::updateColors() {
    const QColor secondary = Colors::secondary(palette());
    // The colour is baked into the pixmap, so a new palette needs a new one.
    image_->setPixmap(SymbolIcon::pixmap(symbol_, symbolSize, secondary, devicePixelRatioF()));
    Typography::setTextColor(description_, secondary);
}

}  // namespace quillmere
