/*
 * Builds one collator on first use and returns that same object from then on, so lists sorted with
 * it agree on order.
 */
#include "app/Style/NameCollator.h"

#include <QLocale>

namespace quillmere::NameCollator {

QLocale locale() {
    const QLocale current;
    if (current.language() == QLocale::C) return QLocale(QLocale::French, QLocale::France);
    return current;
}

const QCollator& shared() {
    // Never deleted, so it outlives other statics at exit; a default locale changed after the
    // first call has no effect on it.
    static const auto& collator = *[] {
        auto* made = new QCollator(locale());
        made->setCaseSensitivity(Qt::CaseInsensitive);
        made->setNumericMode(true);
        return made;
    }();
    return collator;
}

}  // namespace quillmere::NameCollator
