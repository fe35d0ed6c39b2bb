// list, size and navigate: the folder listing and the recursive folder size.

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "bench/BenchCommand.h"
#include "core/FileScanner.h"

namespace quillmere::bench {

namespace {

using FileScanner::ScanProgress;

void printListing(const ScanProgress& listing) {
    Output out;
    int64_t total = 0;
    for (const Entry& entry : listing.entries) {
        out << entry.sizeBytes << "\t" << (entry.isDirectory ? "d" : "f") << "\t" << entry.name << "\n";
        total += entry.sizeBytes;
    }
    out << "total\t" << total << "\n";
}

bool oneFolder(const Invocation& invocation) {
    if (invocation.arguments.size() == 1) return true;
    std::fprintf(stderr, "expected one FOLDER\n");
    return false;
}

// Prints the children of FOLDER largest first ("SIZE<TAB>d|f<TAB>NAME"), then "total<TAB>SUM".
int list(const Invocation& invocation) {
    if (!oneFolder(invocation)) return 2;
    auto last = lastValue(FileScanner::directEntriesStream(absolutePath(invocation.arguments[0]), false));
    printListing(last.value_or(ScanProgress{}));
    return 0;
}

// Prints the recursive on-disk size of FOLDER.
int size(const Invocation& invocation) {
    if (!oneFolder(invocation)) return 2;
    Output() << FileScanner::directorySize(absolutePath(invocation.arguments[0])) << "\n";
    return 0;
}

// Lists FOLDER, then lists its largest sub-folder as the explorer does when the user opens it;
// only that second listing is timed. Prints "child<TAB>NAME" and the child's listing.
int navigate(const Invocation& invocation) {
    if (!oneFolder(invocation)) return 2;
    const FilePath folder = absolutePath(invocation.arguments[0]);
    auto parent = lastValue(FileScanner::directEntriesStream(folder, false));
    const Entry* child = nullptr;
    if (parent) {
        for (const Entry& entry : parent->entries) {
            if (entry.isDirectory) {
                child = &entry;
                break;
            }
        }
    }
    if (!child) {
        std::fprintf(stderr, "no sub-folder to open\n");
        return 1;
    }
    static const char marker[] = "navigate: opening the sub-folder\n";
    [[maybe_unused]] const auto written =
        ::write(2, marker, sizeof marker - 1);  // marks the timed part in a trace
    const auto start = std::chrono::steady_clock::now();
    auto listing = lastValue(FileScanner::directEntriesStream(child->url, true));
    reportElapsed(std::chrono::steady_clock::now() - start);
    Output() << "child\t" << child->name << "\n";
    printListing(listing.value_or(ScanProgress{}));
    return 0;
}

const BenchCommandRegistration listCommand({"list", "FOLDER", list});
const BenchCommandRegistration sizeCommand({"size", "FOLDER", size});
const BenchCommandRegistration navigateCommand({"navigate", "FOLDER", navigate});

}  // namespace

}  // namespace quillmere::bench
