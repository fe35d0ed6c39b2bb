// quillmere-bench: a developer tool that runs one core scan to its end over a folder and prints
// the result in a stable text form, for timing against peer tools (bench/compare).
//
//   quillmere-bench [--time] [--memory] [--pace MS] COMMAND ARGUMENTS...
//
// --time prints "elapsed_ms<TAB>N" on standard error, --memory "peak_rss_kb<TAB>N"; --pace MS makes
// the streaming commands take at most one snapshot every MS milliseconds (0, the default: every one).

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "bench/BenchCommand.h"

namespace quillmere::bench {

namespace {
// Stays empty until a command calls reportElapsed; main then falls back on its own timing of the
// run.
std::optional<std::chrono::steady_clock::duration> partElapsed;
std::chrono::milliseconds pace{0};
}  // namespace

void setConsumerPace(std::chrono::milliseconds value) { pace = value; }
std::chrono::milliseconds consumerPace() { return pace; }

// The list is a function-local static, constructed on the first call, so namespace-scope objects
// of other source files can use it before main starts, in whatever order they are initialized.
std::vector<BenchCommand>& benchCommands() {
    static std::vector<BenchCommand> commands;
    return commands;
}

void reportElapsed(std::chrono::steady_clock::duration elapsed) { partElapsed = elapsed; }
std::optional<std::chrono::steady_clock::duration> reportedElapsed() { return partElapsed; }

// An argument that starts with '/' is only standardized; any other, the empty string included, is
// first appended to the current directory.
FilePath absolutePath(const std::string& argument) {
    if (!argument.empty() && argument.front() == '/') return FilePath(argument).standardized();
    // getcwd returns null when the path does not fit, so the buffer doubles from 4096 to 8192 and
    // on until it does.
    std::string cwd(4096, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) cwd.resize(cwd.size() * 2);
    // Cuts at the terminator getcwd wrote; without this the zero padding would stay in the path.
    cwd.resize(cwd.find('\0'));
    return FilePath(cwd).appending(argument).standardized();
}

// Empty pieces are dropped and repeats merge: "a,,b,a" gives a and b.
std::set<std::string> commaSeparated(const std::string& list) {
    std::set<std::string> names;
    for (std::size_t start = 0; start <= list.size();) {
        // Without a further comma, find returns npos and min brings it down to the size. For "a,b"
        // the commas are 1 and 3, so start goes 0, 2, 4 and the loop ends past size 3.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) names.insert(list.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

void printMeasure(const char* key, double value) {
    char text[64];
    // to_chars ignores the locale, so the decimal mark is a point: 12.5 becomes "12.500". It
    // writes no terminator, hence the explicit length when printing.
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    (void)error;
    std::fprintf(stderr, "%s\t%.*s\n", key, static_cast<int>(end - text), text);
}

Output::~Output() { flush(); }

Output& Output::operator<<(std::string_view text) {
    buffer_.append(text);
    // Text collects up to 65536 bytes before it is written, which keeps the number of writes low
    // on long lists; the destructor writes the rest.
    if (buffer_.size() > (1 << 16)) flush();
    return *this;
}

Output& Output::operator<<(int64_t number) {
    // The longest int64_t, the minimum with its sign, takes 20 characters.
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    (void)error;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

void Output::flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
}

}  // namespace quillmere::bench

namespace {

void printUsage() {
    std::fprintf(stderr, "usage: quillmere-bench [--time] [--memory] [--pace MS] COMMAND ARGUMENTS...\n");
    for (const auto& command : quillmere::bench::benchCommands()) {
        std::fprintf(stderr, "  %.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                     static_cast<int>(command.usage.size()), command.usage.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmere::bench;
    bool time = false;
    bool memory = false;
    std::optional<std::string> name;
    Invocation invocation;
    // Options are recognized at any position, even after the command; the first other word is the
    // command and the rest are its arguments.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--time") {
            time = true;
        } else if (argument == "--memory") {
            memory = true;
        } else if (argument == "--pace" && i + 1 < argc) {
            const std::string value = argv[++i];
            int milliseconds = 0;
            // Parsing has to stop at the very end of the value: "12ms" stops at the m and leads to
            // the usage text and status 2.
            if (std::from_chars(value.data(), value.data() + value.size(), milliseconds).ptr !=
                value.data() + value.size()) {
                printUsage();
                return 2;
            }
            setConsumerPace(std::chrono::milliseconds(milliseconds));
        } else if (!name) {
            name = argument;
        } else {
            invocation.arguments.push_back(argument);
        }
    }
    const BenchCommand* command = nullptr;
    for (const auto& candidate : benchCommands()) {
        if (name && candidate.name == *name) command = &candidate;
    }
    if (!command) {
        printUsage();
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = command->run(invocation);
    // A duration the command reported itself wins over the whole run, so a command can leave its
    // setup or printing out of the figure.
    const auto elapsed = reportedElapsed().value_or(std::chrono::steady_clock::now() - start);
    if (time) printMeasure("elapsed_ms", milliseconds(elapsed));
    if (memory) {
        struct rusage usage {};
        // Linux gives ru_maxrss in kilobytes already, as the peak of the whole process.
        getrusage(RUSAGE_SELF, &usage);
        printMeasure("peak_rss_kb", static_cast<double>(usage.ru_maxrss));
    }
    return status;
}
