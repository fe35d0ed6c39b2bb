/*
 * Shows a report with an optional undo link and announces it to screen readers. setMessage() and
 * showProgress() both replace text and action together through display(), but differ in when they
 * announce: the first on a changed text, the second on entering progress. showsProgress_ carries
 * that state from one call to the next. Palette and font changes arrive through changeEvent(),
 * which works out the colours or the row height again.
 */
#include "app/StatusBanner.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/LinkButton.h"
#include "app/Widgets/WaitCursor.h"

namespace quillmere {

namespace {
constexpr int symbolSize = 14;
}

StatusBanner::StatusBanner(const QString& message, Undo onUndo, QWidget* parent) : QWidget(parent) {
    const QFont callout = Typography::font(TextStyle::Callout);
    setFont(callout);

    symbol_ = new QLabel(this);
    symbol_->setFixedSize(symbolSize, symbolSize);

    message_ = new ElidedLabel(QString(), this);
    message_->setMaximumLines(2);
    message_->setFont(callout);

    undo_ = new LinkButton(QStringLiteral("Annuler"), this);
    undo_->setFont(callout);
    connect(undo_, &QAbstractButton::clicked, this, [this] {
        if (!onUndo_) return;
        const Undo action = onUndo_;  // the action may replace the banner's message and action
        WaitCursor busy;
        action();
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->setSpacing(8);
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);
    layout->addWidget(message_, 0, Qt::AlignVCenter);
    layout->addWidget(undo_, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    // Needs the label and the link to exist, since display() writes to both.
    setMessage(message, std::move(onUndo));
    updateColors();
    keepHeightWithoutUndo();
}

void StatusBanner::keepHeightWithoutUndo() {
    // The link is a little taller than a line of the message: the message's row reserves its
    // height, so the banner, and the list under it, stay put when "Annuler" comes and goes.
    message_->setMinimumHeight(undo_->sizeHint().height());
}

QString StatusBanner::message() const { return message_->text(); }

void StatusBanner::setMessage(const QString& message, Undo onUndo) {
    // Compared before display() overwrites the label; setting the same text again stays silent.
    const bool changed = message != message_->text();
    display(message, std::move(onUndo));
    // Ends the progress run, so the next showProgress() is announced again.
    showsProgress_ = false;
    if (changed && !message.isEmpty()) announce();
}

void StatusBanner::showProgress(const QString& text) {
    // Taken before the flag is set: counts 1, 2 and 3 in a row are announced once, at 1.
    const bool first = !showsProgress_;
    display(text, {});
    showsProgress_ = true;
    if (first && !text.isEmpty()) announce();
}

void StatusBanner::display(const QString& text, Undo onUndo) {
    message_->setText(text);
    onUndo_ = std::move(onUndo);
    undo_->setVisible(static_cast<bool>(onUndo_));
}

void StatusBanner::announce() {
    // Read out as it comes, as screen readers read an alert.
    QAccessibleEvent announced(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&announced);
}

void StatusBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateColors();
    // The constructor's setFont() can send this event before the link is created, hence the null
    // check.
    if (event->type() == QEvent::FontChange && undo_ != nullptr) keepHeightWithoutUndo();
}

void StatusBanner::updateColors() {
    const QColor secondary = Colors::secondary(palette());
    // The colour is baked into the pixmap, so a palette change needs a newly drawn one.
    symbol_->setPixmap(SymbolIcon::pixmap("info.circle", symbolSize, secondary, devicePixelRatioF()));
    Typography::setTextColor(message_, secondary);
}

}  // namespace quillmere
