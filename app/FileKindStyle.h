#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include "core/FileKind.h"

namespace quillmere {

// The interface side of a file kind: the colour that stands for it wherever it is drawn (its symbol
// in a row or legend, a treemap tile, a slice of the ring chart) and its French plural label.
namespace FileKindStyle {

// Named colours that follow the appearance; folders take the accent, "other" the neutral
// Colors::secondary.
QColor tint(FileKind kind, const QPalette& palette);
QColor tint(FileKind kind);

QString displayName(FileKind kind);

}  // namespace FileKindStyle

}  // namespace quillmere
