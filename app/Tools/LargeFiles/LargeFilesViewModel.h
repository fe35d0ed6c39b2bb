#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "app/ListTool/ListToolViewModel.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere {

// The model of "Gros fichiers": the list-tool model whose scan walks everything below a folder and
// keeps its N largest files, publishing the current top list while the walk runs. The walks come
// from a replaceable source, the core's findLargestFilesStream by default.
class LargeFilesViewModel : public ListToolViewModel {
    Q_OBJECT
public:
    using StreamSource =
        std::function<Stream<FileScanner::ScanProgress>(const FilePath& under, int64_t limit)>;

    // The counts the view offers, in order.
    static std::span<const int64_t> limitOptions();

    // Starts idle, with the count stored under "lf.limit" (100 when none).
    explicit LargeFilesViewModel(QObject* parent = nullptr);

    // Replaces where walks come from; the next walk uses it.
    void setStreamSource(StreamSource source);

    int64_t limit() const { return limit_; }
    // A different count notifies, is saved under "lf.limit" and walks the open folder again; the
    // same count changes nothing.
    void setLimit(int64_t limit);

signals:
    void limitChanged();

private:
    int64_t limit_;
    StreamSource source_;
};

}  // namespace quillmere
