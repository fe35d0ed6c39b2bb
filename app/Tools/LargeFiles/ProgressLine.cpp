/*
 * Shows a small spinner and a caption in one row of fixed height. The caption's colour comes from
 * the palette at construction and is set again in changeEvent().
 */
#include "app/Tools/LargeFiles/ProgressLine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "app/Style/Colors.h"
#include "app/Style/Typography.h"
#include "app/Widgets/Spinner.h"

namespace quillmere {

namespace {
constexpr int sideMargin = 16;
constexpr int verticalMargin = 6;
constexpr int spacing = 8;
}  // namespace

ProgressLine::ProgressLine(const QString& text, QWidget* parent) : QWidget(parent) {
    spinner_ = new Spinner(Spinner::Size::small, this);
    text_ = Typography::label(text, TextStyle::Caption, this, Colors::secondary(palette()));
    // Digits of equal width keep the text from shifting while the count runs up.
    text_->setFont(Typography::monospacedDigits(Typography::font(TextStyle::Caption)));
    text_->setObjectName(QStringLiteral("progressText"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    layout->setSpacing(spacing);
    layout->addWidget(spinner_, 0, Qt::AlignVCenter);
    layout->addWidget(text_, 0, Qt::AlignVCenter);
    // Takes the spare width, so spinner and text stay at the leading edge.
    layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ProgressLine::text() const { return text_->text(); }

void ProgressLine::setText(const QString& text) {
    if (text != text_->text()) text_->setText(text);
}

void ProgressLine::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The label was given a fixed colour, which would otherwise stay that of the previous palette.
    if (event->type() == QEvent::PaletteChange) Typography::setTextColor(text_, Colors::secondary(palette()));
}

}  // namespace quillmere
