// dirs, node-modules and largest: the tree searches for folders by name and for the largest files.

#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "bench/BenchCommand.h"
#include "core/FileScanner.h"

namespace quillmere::bench {

namespace {

using FileScanner::ScanProgress;

void printEntries(Output& out, const ScanProgress& progress) {
    for (const Entry& entry : progress.entries) out << entry.sizeBytes << "\t" << entry.url.bytes() << "\n";
}

int search(const FilePath& folder, const std::set<std::string>& names) {
    auto last = lastValue(FileScanner::findDirectoriesStream(names, folder));
    Output out;
    printEntries(out, last.value_or(ScanProgress{}));
    return 0;
}

// Prints every folder below FOLDER named one of NAMES (comma-separated), "SIZE<TAB>PATH" largest first.
int dirs(const Invocation& invocation) {
    if (invocation.arguments.size() != 2) {
        std::fprintf(stderr, "expected FOLDER NAME[,NAME...]\n");
        return 2;
    }
    return search(absolutePath(invocation.arguments[0]), commaSeparated(invocation.arguments[1]));
}

// Prints every node_modules folder below FOLDER, "SIZE<TAB>PATH" largest first.
int nodeModules(const Invocation& invocation) {
    if (invocation.arguments.size() != 1) {
        std::fprintf(stderr, "expected one FOLDER\n");
        return 2;
    }
    auto last = lastValue(FileScanner::findNodeModulesStream(absolutePath(invocation.arguments[0])));
    Output out;
    printEntries(out, last.value_or(ScanProgress{}));
    return 0;
}

// Prints the N largest files below FOLDER, "SIZE<TAB>PATH" largest first, then "files<TAB>COUNT".
int largest(const Invocation& invocation) {
    int64_t limit = 0;
    const std::string* count = invocation.arguments.size() == 2 ? &invocation.arguments[1] : nullptr;
    if (!count || std::from_chars(count->data(), count->data() + count->size(), limit).ptr !=
                      count->data() + count->size()) {
        std::fprintf(stderr, "expected FOLDER N\n");
        return 2;
    }
    auto last = lastValue(FileScanner::findLargestFilesStream(absolutePath(invocation.arguments[0]), limit));
    const ScanProgress result = last.value_or(ScanProgress{});
    Output out;
    printEntries(out, result);
    out << "files\t" << result.total << "\n";
    return 0;
}

const BenchCommandRegistration dirsCommand({"dirs", "FOLDER NAME[,NAME...]", dirs});
const BenchCommandRegistration nodeModulesCommand({"node-modules", "FOLDER", nodeModules});
const BenchCommandRegistration largestCommand({"largest", "FOLDER N", largest});

}  // namespace

}  // namespace quillmere::bench
