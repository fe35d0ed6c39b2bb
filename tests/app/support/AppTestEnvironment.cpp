/*
 * Gives tests and shots a Qt application that does not depend on the user's settings or the
 * machine's look. prepareEnvironment() must run before the QApplication is constructed, since Qt
 * reads these variables at start-up; configureApplication() follows once it exists.
 * resetApplicationState() then brings windows, palette and settings back to that starting point
 * between uses.
 */
#include "tests/app/support/AppTestEnvironment.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>
#include <string>

#include "app/QuillmereApp.h"
#include "app/Settings.h"

namespace quillmere::testing {

void prepareEnvironment(const FilePath& home) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string config = home.appending("config").bytes();
    const std::string data = home.appending("data").bytes();
    const std::string runtime = home.appending("runtime").bytes();
    // mkdir() creates one level only, so `home` must already exist. Mode 0700 matters for the
    // runtime folder, which the XDG rules require to be accessible to its owner alone.
    for (const std::string& folder : {config, data, runtime}) ::mkdir(folder.c_str(), 0700);
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    // No test may reach a real file manager.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillmere-test-bus");
}

// The style is created only to ask for its palette and is deleted on return; the palette is a
// value and outlives it.
QPalette lightPalette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2e);
    const QColor base(0x1f, 0x1f, 0x21);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor disabledText(0x7a, 0x7a, 0x80);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x29));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x92));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4f));
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x44));
    palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x33));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x62, 0xa0, 0xea));
    // setColor() without a group sets the active, inactive and disabled colours together, so these
    // disabled ones must come after the calls above or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    return palette;
}

void configureApplication(QApplication& application) {
    // The application's own set-up goes first so that the style, font, palette and locale below
    // override what it chose.
    QuillmereApp::configure(application);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not vary with the screen's resolution.
    font.setPixelSize(13);
    QApplication::setFont(font);
    QApplication::setPalette(lightPalette());
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

void resetApplicationState() {
    // Deleting one window can delete others, so the list holds QPointers, which turn null when
    // their widget goes.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) windows.append(widget);
    for (const QPointer<QWidget>& window : windows) {
        // Top-level widgets include dialogs that have a parent; those are left to their parent,
        // which deletes them.
        if (window && window->parentWidget() == nullptr) delete window.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setPalette(lightPalette());
    // Cleared after the windows are gone, so that settings written while they close are removed as
    // well.
    Settings::store().clear();
    Settings::store().sync();
}

}  // namespace quillmere::testing
