#pragma once

// Checks of the snapshot sequences that the listing and the folder searches send, for consumers
// that take them at different paces.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/Entry.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere::testing {

// Every value of the stream, taken one at a time with `pause` after each (a consumer busy with
// each snapshot for that long).
inline std::vector<FileScanner::ScanProgress> takeAtPace(const Stream<FileScanner::ScanProgress>& stream,
                                                         std::chrono::microseconds pause) {
    std::vector<FileScanner::ScanProgress> values;
    while (auto value = stream.next()) {
        values.push_back(std::move(*value));
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    return values;
}

// Whether `earlier` appears within `later` in the same order (nothing lost, nothing reordered).
inline bool keptInOrder(const std::vector<Entry>& earlier, const std::vector<Entry>& later) {
    auto at = later.begin();
    for (const Entry& entry : earlier) {
        at = std::find(at, later.end(), entry);
        if (at == later.end()) return false;
        ++at;
    }
    return true;
}

// Sizing snapshots (not discovering) of `total` items: each sorted largest first, holding exactly
// `completed` entries of `total`, with more than the one before and everything that one held, in
// its order; with `everyStep` the counts run 1, 2 ... total. The last one holds all `total`.
inline void expectGrowingSnapshots(const std::vector<FileScanner::ScanProgress>& sizing, int64_t total,
                                   bool everyStep) {
    ASSERT_FALSE(sizing.empty());
    const auto largerFirst = [](const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; };
    for (std::size_t i = 0; i < sizing.size(); ++i) {
        const FileScanner::ScanProgress& snapshot = sizing[i];
        SCOPED_TRACE(::testing::Message() << "snapshot " << i << " of " << sizing.size());
        EXPECT_FALSE(snapshot.isDiscovering);
        EXPECT_EQ(snapshot.total, total);
        EXPECT_EQ(static_cast<int64_t>(snapshot.entries.size()), snapshot.completed);
        EXPECT_TRUE(std::is_sorted(snapshot.entries.begin(), snapshot.entries.end(), largerFirst));
        if (i == 0) {
            if (everyStep) {
                EXPECT_EQ(snapshot.completed, 1);
            }
            continue;
        }
        const FileScanner::ScanProgress& before = sizing[i - 1];
        if (everyStep) {
            EXPECT_EQ(snapshot.completed, before.completed + 1);
        } else {
            EXPECT_GT(snapshot.completed, before.completed);
        }
        EXPECT_TRUE(keptInOrder(before.entries, snapshot.entries));
    }
    EXPECT_EQ(sizing.back().completed, total);
}

}  // namespace quillmere::testing
