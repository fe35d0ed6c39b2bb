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

}  // namespace quillmere::DisplayText
