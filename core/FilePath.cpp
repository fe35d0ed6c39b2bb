/*
 * Takes paths apart and joins them purely as bytes, without asking the file system. The parent and
 * the component list are both read from the standardized form, so they need not handle repeated
 * slashes or dots, while the last component and the extension come from the raw bytes. Text for
 * display goes through a separate UTF-8 check that leaves the stored bytes alone.
 */
#include "core/FilePath.h"

namespace quillmere {

std::string FilePath::lastComponent() const {
    if (bytes_.empty()) return {};
    // Trailing slashes are skipped first: in "/a/bc//" end is 4, slash 2 and start 3, which gives
    // "bc".
    std::size_t end = bytes_.find_last_not_of('/');
    if (end == std::string::npos) return "/";
    std::size_t slash = bytes_.rfind('/', end);
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return bytes_.substr(start, end - start + 1);
}

std::string FilePath::extension() const {
    std::string name = lastComponent();
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
    return name.substr(dot + 1);
}

FilePath FilePath::appending(std::string_view name) const {
    std::string result = bytes_;
    if (result.empty() || result.back() != '/') result.push_back('/');
    result.append(name);
    return FilePath(std::move(result));
}

FilePath FilePath::parent() const {
    FilePath normal = standardized();
    const std::string& path = normal.bytes_;
    if (path.empty() || path == "/") return normal;
    std::size_t slash = path.rfind('/');
    // A relative path of one component has no folder to name, so its parent is the empty path.
    if (slash == std::string::npos) return FilePath();
    if (slash == 0) return FilePath("/");
    return FilePath(path.substr(0, slash));
}

FilePath FilePath::standardized() const {
    if (bytes_.empty()) return {};
    const bool absolute = bytes_.front() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest(bytes_);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." cancels the name before it; with none left it is dropped at the root but kept
            // in a relative path, so "/../b" becomes "/b" and "a/../../b" becomes "../b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result.push_back('/');
        result.append(parts[i]);
    }
    // Only a relative path that cancels out, such as "a/..", gets here empty.
    if (result.empty()) result = ".";
    return FilePath(std::move(result));
}

std::vector<std::string> FilePath::components() const {
    std::vector<std::string> result;
    FilePath normal = standardized();
    std::string_view rest(normal.bytes_);
    if (!rest.empty() && rest.front() == '/') {
        result.emplace_back("/");
        rest.remove_prefix(1);
    }
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        result.emplace_back(rest.substr(0, slash));
        // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing away.
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return result;
}

std::string FilePath::display() const { return validUtf8(bytes_); }

std::string validUtf8(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Bounds for the second byte alone; some leads narrow them to shut out overlong forms,
        // surrogates and values above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;  // no UTF-16 surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // A sequence cut off by the end of the input is invalid, and this test keeps the loop from
        // reading past it.
        bool valid = length > 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            valid = c >= lo && c <= hi;
        }
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out.append(replacement);
            // Moves on by one byte only, so a good character after a broken sequence survives: E2
            // 82 41 gives two replacements and then "A".
            ++i;
        }
    }
    return out;
}

}  // namespace quillmere
