#pragma once

namespace quillmere::AccessibleWidgets {

// Makes the application's own painted widgets known to screen readers: an ElidedLabel reads as
// static text with its whole text (what it shows may be shortened), and a StatusBanner as an alert
// carrying its message, announced when it changes. Called once at start, before any window.
void install();

}  // namespace quillmere::AccessibleWidgets
