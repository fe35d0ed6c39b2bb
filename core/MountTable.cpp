/*
 * Turns the text of /proc/self/mountinfo into Mount records and answers lookups over them. The
 * text from readCurrent goes to parse, which cuts it into lines and fields, and the lookups scan
 * the resulting vector from front to back. They return pointers into the caller's vector, which
 * dangle once it is changed or destroyed. The order of the vector carries meaning, since a later
 * mount can win over an earlier one.
 */
#include "core/MountTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "core/FileDescriptor.h"

namespace quillmere::MountTable {

namespace {

// The returned views point into the text behind `line` and must not outlive it. Runs of blanks
// yield no empty fields.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12x".
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string decodeEscapes(std::string_view field) {
    std::string result;
    result.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash; a shorter tail is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            std::string_view digits = field.substr(i + 1, 3);
            bool octal = digits.size() == 3;
            for (char c : digits) octal = octal && c >= '0' && c <= '7';
            if (octal) {
                int value = (digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0');
                // Three octal digits reach 511 ("\777"), which does not fit a byte, so such a
                // sequence stays literal. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
                if (value <= 0xff) {
                    result.push_back(static_cast<char>(value));
                    i += 3;
                    continue;
                }
            }
        }
        result.push_back(field[i]);
    }
    return result;
}

std::vector<Mount> parse(std::string_view text) {
    std::vector<Mount> mounts;
    while (!text.empty()) {
        std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

        // id parent major:minor root point options [optional...] - type source super-options
        std::vector<std::string_view> fields = splitFields(line);
        // The number of optional fields varies, so the "-" is searched from index 6, the first
        // place it can stand. Without optional fields the type is at 7 and the source at 8.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        if (fields.size() < 6 || separator + 2 >= fields.size()) continue;

        Mount mount;
        std::string_view device = fields[2];
        std::size_t colon = device.find(':');
        if (!parseNumber(fields[0], mount.id) || !parseNumber(fields[1], mount.parentId) ||
            colon == std::string_view::npos || !parseNumber(device.substr(0, colon), mount.major) ||
            !parseNumber(device.substr(colon + 1), mount.minor)) {
            continue;
        }
        // Decoding waits until the line is split, otherwise an escaped space in a path would cut
        // the field in two.
        mount.root = decodeEscapes(fields[3]);
        mount.mountPoint = FilePath(decodeEscapes(fields[4]));
        mount.fsType = decodeEscapes(fields[separator + 1]);
        mount.source = decodeEscapes(fields[separator + 2]);
        if (mount.mountPoint.empty() || mount.mountPoint.bytes().front() != '/') continue;
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::string readCurrent() {
    const FileDescriptor fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return {};
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both end the loop, so an error midway returns the text
        // gathered so far.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

bool isWithin(const FilePath& path, const FilePath& folder) {
    const std::string& p = path.bytes();
    const std::string& f = folder.bytes();
    // The root already ends in a slash, so the boundary test below would fail for it: in "/home"
    // the character at index 1 is 'h'.
    if (f == "/") return !p.empty() && p.front() == '/';
    if (p.size() < f.size() || p.compare(0, f.size(), f) != 0) return false;
    // The prefix must end at a component boundary: "/mnt/database" is not within "/mnt/data", as
    // its character at index 9 is 'b'.
    return p.size() == f.size() || p[f.size()] == '/';
}

const Mount* containing(const std::vector<Mount>& mounts, const FilePath& path) {
    const Mount* best = nullptr;
    for (const Mount& mount : mounts) {
        if (!isWithin(path, mount.mountPoint)) continue;
        // Two mount points of equal length that both contain the path are the same point, so >=
        // picks the later mount, which hides the earlier.
        if (best == nullptr || mount.mountPoint.bytes().size() >= best->mountPoint.bytes().size()) {
            best = &mount;
        }
    }
    return best;
}

const Mount* withId(const std::vector<Mount>& mounts, int id) {
    for (const Mount& mount : mounts) {
        if (mount.id == id) return &mount;
    }
    return nullptr;
}

const Mount* withDevice(const std::vector<Mount>& mounts, unsigned major, unsigned minor) {
    const Mount* found = nullptr;
    for (const Mount& mount : mounts) {
        if (mount.major == major && mount.minor == minor) found = &mount;
    }
    return found;
}

}  // namespace quillmere::MountTable
