#pragma once

#include <sys/resource.h>
#include <QLocale>
#include <QString>

class QApplication;

namespace quillmere {

// Start-up of the application: process limits, the Qt application's names, style, icons,
// translations and settings format, the decimal separator the core writes sizes with, and the
// first window. Closing the last window quits.
namespace QuillmereApp {

// Runs the application; returns when it quits.
int run(int argc, char** argv);

// Raises the soft limit on open files to the hard limit (bounded by what the kernel allows), so
// parallel walks of deep trees run out of descriptors later. Returns the soft limit in force.
rlim_t raiseOpenFileLimit();

// Everything done to the QApplication before the first window, shared with the tests.
void configure(QApplication& application);

// Whether the application puts Fusion in place of the style Qt picked. The desktop's or the
// user's choice stays (QT_STYLE_OVERRIDE, -style, a platform theme's style); only Qt's last resort,
// the bare Windows style that it takes when nothing named a style it has, gives way.
bool needsFallbackStyle(const QString& pickedStyle, bool chosenByUser);

// The decimal separator sizes are written with, as the locale gives it.
QString decimalSeparator(const QLocale& locale);

}  // namespace QuillmereApp

}  // namespace quillmere
