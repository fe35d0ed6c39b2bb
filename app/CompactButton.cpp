/*
 * Keeps two measured sizes of one button, with and without its text, and switches between them
 * without measuring again.
 */
#include "app/CompactButton.h"

#include <QEvent>

namespace quillmere {

CompactButton::CompactButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent), fullText_(text) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    measure();
}

void CompactButton::setCompact(bool compact) {
    if (compact == compact_) return;
    if (compact) helpText_ = toolTip();  // the help text the view gave, if any
    compact_ = compact;
    // The view's own help text wins in both forms; fullText_ steps in only while compact.
    setToolTip(compact && helpText_.isEmpty() ? fullText_ : helpText_);
    setText(compact_ ? QString() : fullText_);
    updateGeometry();
}

void CompactButton::measure() {
    setText(fullText_);
    // Both hints come from the base class, since this class's sizeHint() only returns the stored
    // values.
    fullHint_ = QPushButton::sizeHint();
    setText(QString());
    compactHint_ = QPushButton::sizeHint();
    setText(compact_ ? QString() : fullText_);
    updateGeometry();
}

void CompactButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) measure();
}

}  // namespace quillmere
