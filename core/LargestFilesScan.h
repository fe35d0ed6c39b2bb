#pragma once

// The parts of the largest-files scan that FileScanner::findLargestFilesStream and
// findLargestFiles are built from, open here so tests can choose the cores, the tick period and
// the buffering.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <vector>

#include "core/BoundedTopHeap.h"
#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere::LargestFilesScan {

// Offers every file below `root` to the heap and counts it in `filesExamined` once offered (so a
// count never includes a file the heap has not seen), in one walk of the whole tree on `cores`
// cores. Once `stop` is requested every worker of the walk returns within 2048 further items.
void scanLargestFiles(const FilePath& root, BoundedTopHeap& heap, std::atomic<int64_t>& filesExamined,
                      std::stop_token stop, unsigned cores);

struct Tuning {
    unsigned cores = 0;  // 0: the active processor count
    std::chrono::nanoseconds tickInterval = std::chrono::milliseconds(120);
    StreamBuffering buffering = StreamBuffering::NewestOnly;
};

// FileScanner::findLargestFilesStream with its machinery chosen.
Stream<FileScanner::ScanProgress> findLargestFilesStream(const FilePath& under, int64_t limit,
                                                         const Tuning& tuning);

}  // namespace quillmere::LargestFilesScan
