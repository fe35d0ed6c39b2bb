// duplicates and kinds: the duplicate search and the type breakdown of a folder.

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

#include "bench/BenchCommand.h"
#include "core/DuplicateFinder.h"
#include "core/FolderAnalyzer.h"

namespace quillmere::bench {

namespace {

// Prints each group ("group<TAB>ID<TAB>SIZE<TAB>WASTED", then "<TAB>PATH" per copy), largest waste
// first, then "truncated<TAB>0|1". Runs the search on the calling thread at its priority, with the
// product's limits.
int duplicates(const Invocation& invocation) {
    int64_t minimumSize = 0;
    if (invocation.arguments.size() != 2 ||
        std::from_chars(invocation.arguments[1].data(),
                        invocation.arguments[1].data() + invocation.arguments[1].size(), minimumSize)
                .ec != std::errc()) {
        std::fprintf(stderr, "expected FOLDER MINSIZE\n");
        return 2;
    }
    const auto result = DuplicateFinder::computeGroups(absolutePath(invocation.arguments[0]), minimumSize,
                                                       DuplicateFinder::defaultMaxTrackedFiles,
                                                       DuplicateFinder::defaultMaxVisited, nullptr, nullptr);
    Output out;
    for (const DuplicateGroup& group : result.groups) {
        out << "group\t" << group.id << "\t" << group.sizeBytes() << "\t" << group.wastedBytes() << "\n";
        for (const Entry& entry : group.entries) out << "\t" << entry.url.bytes() << "\n";
    }
    out << "truncated\t" << (result.truncated ? "1" : "0") << "\n";
    return 0;
}

// Prints "KIND<TAB>BYTES<TAB>FILES" per kind, largest first, then "total<TAB>BYTES<TAB>FILES".
int kinds(const Invocation& invocation) {
    if (invocation.arguments.size() != 1) {
        std::fprintf(stderr, "expected one FOLDER\n");
        return 2;
    }
    const FolderSummary summary =
        FolderAnalyzer::computeSummary(absolutePath(invocation.arguments[0]), nullptr, nullptr);
    Output out;
    for (const CategorySize& category : summary.categories) {
        out << category.id() << "\t" << category.totalBytes << "\t" << category.fileCount << "\n";
    }
    out << "total\t" << summary.totalBytes << "\t" << summary.totalFiles << "\n";
    return 0;
}

const BenchCommandRegistration duplicatesCommand({"duplicates", "FOLDER MINSIZE", duplicates});
const BenchCommandRegistration kindsCommand({"kinds", "FOLDER", kinds});

}  // namespace

}  // namespace quillmere::bench
