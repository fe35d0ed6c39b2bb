/*
 * Builds a centred column of symbol, title and wrapped description, and keeps its colours in step
 * with the palette. The constructor creates the labels, nests them in stretching layouts and ends
 * with updateColors(), which also draws the symbol for the first time. Later palette changes go
 * through changeEvent() to the same method.
 */
#include "app/Widgets/ContentUnavailableView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"

namespace quillmere {

namespace {
constexpr int symbolSize = 48;
}

ContentUnavailableView::ContentUnavailableView(const QString& symbol, const QString& title,
                                               const QString& description, QWidget* parent)
    : QWidget(parent), symbol_(symbol) {
    image_ = new QLabel(this);
    image_->setAlignment(Qt::AlignCenter);
    // The fixed height reserves the symbol's row, whatever pixmap the label holds.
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
    // A hidden label takes no room in the layout, so an empty description leaves no gap under the
    // title. setDescription() keeps the same rule.
    description_->setVisible(!description.isEmpty());

    // A centred column no wider than a comfortable line; wrapped labels fill its width.
    auto* column = new QWidget(this);
    column->setMaximumWidth(440);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(6);
    columnLayout->addWidget(image_);
    columnLayout->addSpacing(4);
    columnLayout->addWidget(title_);
    columnLayout->addWidget(description_);
    image_->setParent(column);
    title_->setParent(column);
    description_->setParent(column);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The column takes 10 of 12 parts of the width until it reaches its maximum, and the side
    // stretches share the rest. In a row 360 wide it gets about 300; in one 600 wide it stops at
    // 440 and leaves about 80 on each side.
    row->addWidget(column, 10);
    row->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    // Must come after the labels are created, since it writes to both image_ and description_.
    updateColors();
}

QString ContentUnavailableView::title() const { return title_->text(); }

QString ContentUnavailableView::description() const { return description_->text(); }

void ContentUnavailableView::setDescription(const QString& description) {
    description_->setText(description);
    description_->setVisible(!description.isEmpty());
}

void ContentUnavailableView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateColors();
}

void ContentUnavailableView::updateColors() {
    const QColor secondary = Colors::secondary(palette());
    // The colour is drawn into the pixmap, so a new palette needs a new pixmap; symbol_ is kept
    // for that.
    image_->setPixmap(SymbolIcon::pixmap(symbol_, symbolSize, secondary, devicePixelRatioF()));
    Typography::setTextColor(description_, secondary);
}

}  // namespace quillmere
