#pragma once

#include <QPalette>

#include "core/FilePath.h"

class QApplication;

namespace quillmere::testing {

// Before the QApplication exists: the offscreen platform (unless one is named), and settings,
// data and runtime folders under `home`, so no test reads or writes the user's own.
void prepareEnvironment(const FilePath& home);

// After: the application's own start-up, then a look that does not depend on the machine:
// Fusion, DejaVu Sans at 13 px, Fusion's light palette, French locale.
void configureApplication(QApplication& application);

QPalette lightPalette();
QPalette darkPalette();

// Between tests: every top-level widget closed and deleted, the settings store emptied.
void resetApplicationState();

}  // namespace quillmere::testing
