#include "app/DisplayText.h"

namespace quillmere::DisplayText {

QString of(std::string_view bytes) { return QString::fromStdString(validUtf8(bytes)); }

QString of(const FilePath& path) { return QString::fromStdString(path.display()); }

}  // namespace quillmere::DisplayText
