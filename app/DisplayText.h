#pragma once

#include <QString>

#include <string_view>

#include "core/FilePath.h"

namespace quillmere::DisplayText {

// Raw name bytes as text for the screen: UTF-8, each undecodable byte shown as U+FFFD. Never turn
// the result back into a path.
QString of(std::string_view bytes);

// A path for display.
QString of(const FilePath& path);

// What to hand a tooltip so that `plainText` shows exactly as written: Qt takes any tooltip that
// looks like markup for rich text, so a name such as "<b>x</b>" would show in bold and lose its
// line breaks.
QString toolTip(const QString& plainText);

}  // namespace quillmere::DisplayText
