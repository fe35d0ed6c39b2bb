#pragma once

#include <QString>

#include <string_view>

#include "core/FilePath.h"

namespace quillmere::DisplayText {

// Raw name bytes as text for the screen: UTF-8, each undecodable byte shown as U+FFFD, and each
// bidirectional control (the embeddings, overrides and isolates U+202A–U+202E and U+2066–U+2069,
// the marks U+200E, U+200F and U+061C) shown as "<U+202E>": drawn as such, one of them lets a name
// pass for another (a right-to-left override makes a name ending in .exe read as one ending in
// .jpg). Every name and path on screen comes from here; the stored and exported bytes stay as
// they are. Never turn the result back into a path.
QString of(std::string_view bytes);

// A path for display, as above.
QString of(const FilePath& path);

// What to hand a tooltip so that `plainText` shows exactly as written: Qt takes any tooltip that
// looks like markup for rich text, so a name such as "<b>x</b>" would show in bold and lose its
// line breaks.
QString toolTip(const QString& plainText);

}  // namespace quillmere::DisplayText
