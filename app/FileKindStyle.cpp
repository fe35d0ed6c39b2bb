/*
 * Turns a file kind into the colour and the French plural label the interface shows for it. Both
 * lookups are plain switches without a default case, so a compiler that warns about unhandled
 * enumerators points at each of them when a kind is added. No colour is kept here: each call asks
 * Colors again with the palette it was given.
 */
#include "app/FileKindStyle.h"

#include <QGuiApplication>

#include "app/Style/Colors.h"

namespace quillmere::FileKindStyle {

QColor tint(FileKind kind, const QPalette& palette) {
    switch (kind) {
        case FileKind::folder:
            return Colors::accent(palette);
        case FileKind::image:
            return Colors::named(NamedColor::Pink, palette);
        case FileKind::video:
            return Colors::named(NamedColor::Indigo, palette);
        case FileKind::audio:
            return Colors::named(NamedColor::Purple, palette);
        case FileKind::archive:
            return Colors::named(NamedColor::Brown, palette);
        case FileKind::code:
            return Colors::named(NamedColor::Blue, palette);
        case FileKind::document:
            return Colors::named(NamedColor::Gray, palette);
        case FileKind::spreadsheet:
            return Colors::named(NamedColor::Green, palette);
        case FileKind::data:
            return Colors::named(NamedColor::Teal, palette);
        case FileKind::diskImage:
            return Colors::named(NamedColor::Orange, palette);
        case FileKind::other:
            return Colors::secondary(palette);
    }
    // Reached only by a value that matches no case, such as a number cast to FileKind; it is drawn
    // like "other". Without this line such a value would run off the end of the function, which is
    // undefined behaviour.
    return Colors::secondary(palette);
}

// Reads the application's palette at the moment of the call. A widget with a palette of its own
// must pass it to the two-argument form.
QColor tint(FileKind kind) { return tint(kind, QGuiApplication::palette()); }

QString displayName(FileKind kind) {
    switch (kind) {
        case FileKind::folder:
            return QStringLiteral("Dossiers");
        case FileKind::image:
            return QStringLiteral("Images");
        case FileKind::video:
            return QStringLiteral("Vidéos");
        case FileKind::audio:
            return QStringLiteral("Audio");
        case FileKind::archive:
            return QStringLiteral("Archives");
        case FileKind::code:
            return QStringLiteral("Code");
        case FileKind::document:
            return QStringLiteral("Documents");
        case FileKind::spreadsheet:
            return QStringLiteral("Tableurs");
        case FileKind::data:
            return QStringLiteral("Données");
        case FileKind::diskImage:
            return QStringLiteral("Images disque");
        case FileKind::other:
            return QStringLiteral("Autres");
    }
    // The same fallback as in tint(): an unmatched value reads as "other".
    return QStringLiteral("Autres");
}

}  // namespace quillmere::FileKindStyle
