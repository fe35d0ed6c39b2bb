#pragma once

#include <sys/stat.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "core/DuplicateFinder.h"
#include "core/DuplicateGroup.h"
#include "core/Stream.h"

namespace quillmere::testing {

// Lets queued stream deliveries reach the model.
inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A group as a search would give it, for paths that need not exist.
inline DuplicateGroup group(const std::string& id, const std::vector<std::string>& paths, int64_t size) {
    std::vector<Entry> entries;
    for (const std::string& path : paths) {
        const FilePath url(path);
        entries.push_back(Entry{url, url.lastComponent(), size, false, std::nullopt});
    }
    return DuplicateGroup(id, std::move(entries));
}

// A group of files on disk, each with the size and modification time a search would have read.
inline DuplicateGroup groupOnDisk(const std::string& id, const std::vector<std::string>& paths) {
    std::vector<Entry> entries;
    for (const std::string& path : paths) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        const FilePath url(path);
        const Entry::Date modified(std::chrono::duration_cast<Entry::Date::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        entries.push_back(Entry{url, url.lastComponent(), static_cast<int64_t>(st.st_size), false, modified});
    }
    return DuplicateGroup(id, std::move(entries));
}

// Searches whose snapshots the test sends by hand; every search the model starts is recorded.
struct ScriptedSearch {
    using Progress = DuplicateFinder::DuplicateProgress;

    std::vector<std::pair<FilePath, int64_t>> calls;
    std::vector<StreamProducer<Progress>> producers;
    std::vector<int64_t> lastScanned;

    DuplicatesViewModel::StreamSource source() {
        return [this](const FilePath& under, int64_t minimumSize) {
            calls.emplace_back(under, minimumSize);
            auto [stream, producer] = makeStream<Progress>(StreamBuffering::NewestOnly);
            producers.push_back(producer);
            lastScanned.push_back(0);
            return stream;
        };
    }

    void sendTo(std::size_t search, Progress progress) {
        lastScanned[search] = progress.scanned;
        producers[search].yield(std::move(progress));
        settle();
    }
    void send(Progress progress) { sendTo(producers.size() - 1, std::move(progress)); }

    // The newest search's done snapshot (repeating its last count) and its end.
    void finish(std::vector<DuplicateGroup> groups, bool truncated = false) {
        producers.back().yield(
            Progress(lastScanned.back(), std::move(groups), Progress::Phase::done, truncated));
        producers.back().finish();
        settle();
    }
};

}  // namespace quillmere::testing
