#pragma once

// Commands of quillmere-bench. Each command lives in its own bench/*.cpp and registers itself with
// a static BenchCommandRegistration; main() dispatches on the first argument that is no option.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/FilePath.h"
#include "core/Stream.h"

namespace quillmere::bench {

struct Invocation {
    std::vector<std::string> arguments;  // after the command name, options removed
};

struct BenchCommand {
    std::string_view name;
    std::string_view usage;  // arguments, e.g. "FOLDER"
    std::function<int(const Invocation&)> run;
};

std::vector<BenchCommand>& benchCommands();

struct BenchCommandRegistration {
    explicit BenchCommandRegistration(BenchCommand command) { benchCommands().push_back(std::move(command)); }
};

// By default --time reports the whole command; a command that times only part of its work (after
// a warm-up inside the same process) reports that part here instead.
void reportElapsed(std::chrono::steady_clock::duration elapsed);
std::optional<std::chrono::steady_clock::duration> reportedElapsed();

// How often the command's consumer takes a snapshot (--pace MS): 0 takes every value as soon as it
// is there; N takes at most one every N milliseconds, as a window applying one per frame would,
// and still takes the last one as soon as the scan has ended.
void setConsumerPace(std::chrono::milliseconds pace);
std::chrono::milliseconds consumerPace();

// Runs a stream to its end at the consumer's pace and keeps its last value: the scan's final result.
template <class T>
std::optional<T> lastValue(const Stream<T>& stream) {
    std::optional<T> last;
    const std::chrono::milliseconds pace = consumerPace();
    if (pace.count() <= 0) {
        while (auto value = stream.next()) last = std::move(value);
        return last;
    }
    for (;;) {
        if (auto value = stream.next()) last = std::move(value);  // waits for the first value or the end
        if (stream.isFinished()) return last;
        const auto due = std::chrono::steady_clock::now() + pace;
        while (std::chrono::steady_clock::now() < due && !stream.hasEnded()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (stream.hasEnded() && !stream.isFinished()) {
            if (auto value = stream.tryNext()) last = std::move(value);
        }
        if (stream.isFinished()) return last;
    }
}

// An absolute, standardized path for a command-line argument (relative to the working directory).
FilePath absolutePath(const std::string& argument);

// The names of a comma-separated argument ("a,b,c"), empty names left out.
std::set<std::string> commaSeparated(const std::string& list);

// Prints "KEY<TAB>VALUE" on standard error, the value with three decimals: the figures that
// bench/compare reads.
void printMeasure(const char* key, double value);

// A duration in milliseconds, as the measures are printed.
inline double milliseconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Buffered raw-byte output on standard output (names are written as their bytes).
class Output {
public:
    ~Output();
    Output& operator<<(std::string_view text);
    Output& operator<<(int64_t number);

private:
    void flush();
    std::string buffer_;
};

}  // namespace quillmere::bench
