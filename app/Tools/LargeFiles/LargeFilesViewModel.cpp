/*
 * Holds how many files to list and supplies the scan that finds them. A changed limit is
 * announced, stored and, with a folder open, scanned for again.
 */
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"

#include <array>

#include "app/ListTool/ChangeOnly.h"
#include "app/Settings.h"

namespace quillmere {

namespace {
constexpr std::array<int64_t, 4> limits{50, 100, 250, 500};
}

std::span<const int64_t> LargeFilesViewModel::limitOptions() { return limits; }

// The lambda reads source_ and limit_ through this when a scan starts, so it can be built before
// those members are initialised.
LargeFilesViewModel::LargeFilesViewModel(QObject* parent)
    : ListToolViewModel([this](const FilePath& root) { return source_(root, limit_); }, parent),
      limit_(Settings::largeFilesLimit()),
      source_(&FileScanner::findLargestFilesStream) {}

void LargeFilesViewModel::setStreamSource(StreamSource source) { source_ = std::move(source); }

void LargeFilesViewModel::setLimit(int64_t limit) {
    if (!assignChanged(limit_, limit)) return;
    emit limitChanged();
    Settings::setLargeFilesLimit(limit_);
    if (hasOpenFolder()) scan();
}

}  // namespace quillmere
