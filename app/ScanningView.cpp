/*
 * Shows a spinner over a wrapped message in the middle of the view. Equal stretches above and
 * below centre the pair vertically, and the message colour follows the palette.
 */
#include "app/ScanningView.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/Style/Colors.h"
#include "app/Style/Typography.h"
#include "app/Widgets/Spinner.h"

namespace quillmere {

ScanningView::ScanningView(const QString& message, QWidget* parent) : QWidget(parent) {
    spinner_ = new Spinner(Spinner::Size::regular, this);
    // This colour is computed once from the current palette; changeEvent() replaces it when the
    // palette changes.
    message_ = Typography::label(message, TextStyle::Body, this, Colors::secondary(palette()));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    layout->addWidget(message_);  // centred by its own alignment; a wrapped label needs the width
    layout->addStretch(1);
}

QString ScanningView::message() const { return message_->text(); }

void ScanningView::changeEvent(QEvent* event) {
    // The base class handles the event first, then the message takes its colour from the new
    // palette.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        Typography::setTextColor(message_, Colors::secondary(palette()));
}

}  // namespace quillmere
