// trash-restore and rename-loop: a batch of items to the Trash and back, as the deletion flow runs
// it, and the bare renames it is measured against.

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "bench/BenchCommand.h"
#include "core/FileRemover.h"
#include "core/FileScanner.h"

namespace quillmere::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The paths of a file that lists them separated by NUL bytes.
std::vector<FilePath> readList(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<FilePath> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) paths.push_back(absolutePath(text.substr(start, end - start)));
        start = end + 1;
    }
    return paths;
}

// Each item as a scan lists it: its kind, device and inode, read before anything is timed.
std::vector<FileRemover::RemovalTarget> targetsOf(const std::vector<FilePath>& paths) {
    std::vector<FileRemover::RemovalTarget> targets;
    targets.reserve(paths.size());
    for (const FilePath& path : paths) {
        const FileScanner::NodeInfo info = FileScanner::info(path);
        targets.push_back({path, info.isDirectory, info.identity});
    }
    return targets;
}

bool report(const char* what, const FileRemover::RemovalResult& result) {
    Output() << what << "\t" << static_cast<int64_t>(result.removed.size()) << "\tfailures\t"
             << static_cast<int64_t>(result.failures.size()) << "\n";
    if (!result.failures.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", what, result.failures.front().url.c_str(),
                     result.failures.front().message.c_str());
    }
    return result.failures.empty();
}

// Moves the items of LIST (below SCOPE, the folder a scan would have been given) to the Trash of
// their file system in one batch, then puts them back in one batch, and prints "trash_ms" and
// "restore_ms" on standard error. With FIRST, the first FIRST items go as one batch and the rest
// as a second batch while the first are still in the Trash ("trash_first_ms", "trash_second_ms");
// the restore then takes all of them at once. The Trash is $XDG_DATA_HOME/Trash as in the app:
// point it at a folder of the items' file system. Fails when any item fails.
int trashRestore(const Invocation& invocation) {
    std::size_t first = 0;
    if (invocation.arguments.size() == 3) {
        const std::string& text = invocation.arguments[2];
        if (std::from_chars(text.data(), text.data() + text.size(), first).ec != std::errc()) first = 0;
    }
    if (invocation.arguments.size() < 2 || invocation.arguments.size() > 3 ||
        (invocation.arguments.size() == 3 && first == 0)) {
        std::fprintf(stderr, "expected SCOPE LIST [FIRST]\n");
        return 2;
    }
    FileRemover::RemovalOptions options;
    options.scope = absolutePath(invocation.arguments[0]);
    const std::vector<FileRemover::RemovalTarget> targets = targetsOf(readList(invocation.arguments[1]));
    if (targets.empty()) {
        std::fprintf(stderr, "no item listed\n");
        return 2;
    }
    first = std::min(first, targets.size());

    const auto start = Clock::now();
    FileRemover::RemovalResult trashed;
    if (first > 0) {
        const std::vector<FileRemover::RemovalTarget> head(targets.begin(), targets.begin() + first);
        const std::vector<FileRemover::RemovalTarget> tail(targets.begin() + first, targets.end());
        trashed = FileRemover::remove(head, false, options);
        const auto middle = Clock::now();
        FileRemover::RemovalResult second = FileRemover::remove(tail, false, options);
        printMeasure("trash_first_ms", milliseconds(middle - start));
        printMeasure("trash_second_ms", milliseconds(Clock::now() - middle));
        for (auto& url : second.removed) trashed.removed.push_back(std::move(url));
        for (auto& failure : second.failures) trashed.failures.push_back(std::move(failure));
        for (auto& item : second.trashed) trashed.trashed.push_back(std::move(item));
    } else {
        trashed = FileRemover::remove(targets, false, options);
    }
    const auto middle = Clock::now();
    const FileRemover::RemovalResult restored = FileRemover::restore(trashed.trashed, {});
    const auto end = Clock::now();
    printMeasure("trash_ms", milliseconds(middle - start));
    printMeasure("restore_ms", milliseconds(end - middle));
    reportElapsed(end - start);
    const bool trashedAll = report("trashed", trashed);
    const bool restoredAll = report("restored", restored);
    return trashedAll && restoredAll && restored.removed.size() == targets.size() ? 0 : 1;
}

// Renames each item of LIST into the folder DEST (on the same file system) under a name of its own
// (its name, or its name with ".N" after it when that was taken by an earlier item), then renames
// them back, last first, and prints "there_ms" and "back_ms" on standard error: the bare system
// calls of a move, the floor of any batch that moves items.
int renameLoop(const Invocation& invocation) {
    if (invocation.arguments.size() != 2) {
        std::fprintf(stderr, "expected LIST DEST\n");
        return 2;
    }
    const std::vector<FilePath> items = readList(invocation.arguments[0]);
    const FilePath folder = absolutePath(invocation.arguments[1]);
    std::unordered_map<std::string, int> taken;
    std::vector<FilePath> moved;
    moved.reserve(items.size());
    for (const FilePath& item : items) {
        std::string name = item.lastComponent();
        const int count = ++taken[name];
        if (count > 1) {
            name.push_back('.');
            name.append(std::to_string(count));
        }
        moved.push_back(folder.appending(name));
    }
    const auto start = Clock::now();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (::renameat2(AT_FDCWD, items[i].c_str(), AT_FDCWD, moved[i].c_str(), RENAME_NOREPLACE) != 0) {
            std::perror(items[i].c_str());
            return 1;
        }
    }
    const auto middle = Clock::now();
    for (std::size_t i = items.size(); i-- > 0;) {
        if (::renameat2(AT_FDCWD, moved[i].c_str(), AT_FDCWD, items[i].c_str(), RENAME_NOREPLACE) != 0) {
            std::perror(moved[i].c_str());
            return 1;
        }
    }
    const auto end = Clock::now();
    printMeasure("there_ms", milliseconds(middle - start));
    printMeasure("back_ms", milliseconds(end - middle));
    reportElapsed(end - start);
    return 0;
}

const BenchCommandRegistration trashRestoreCommand({"trash-restore", "SCOPE LIST [FIRST]", trashRestore});
const BenchCommandRegistration renameLoopCommand({"rename-loop", "LIST DEST", renameLoop});

}  // namespace

}  // namespace quillmere::bench
