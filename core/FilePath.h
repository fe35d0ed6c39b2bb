#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// An absolute path held as the raw bytes the kernel knows it by. Linux names need not be
// valid UTF-8, so the bytes are the identity; text is derived only for display.
class FilePath {
public:
    FilePath() = default;
    explicit FilePath(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& bytes() const noexcept { return bytes_; }
    const char* c_str() const noexcept { return bytes_.c_str(); }
    bool empty() const noexcept { return bytes_.empty(); }

    // The last path component; "/" for the root, "" for an empty path.
    std::string lastComponent() const;
    // The text after the last dot of the last component, without the dot; empty for names
    // without a dot, names whose only dot is the first character (".bashrc") or a trailing dot.
    std::string extension() const;
    // This path with one more component (a name without a slash).
    FilePath appending(std::string_view name) const;
    // The folder holding this item; the root is its own parent.
    FilePath parent() const;
    // Lexical normal form: no "." or ".." components, no repeated or trailing slash ("/" stays).
    // Symbolic links are not resolved.
    FilePath standardized() const;
    // "/" followed by each named component, as a URL's path components are listed.
    std::vector<std::string> components() const;
    // UTF-8 text for display, filtering and CSV; each undecodable byte becomes U+FFFD.
    std::string display() const;

    friend bool operator==(const FilePath&, const FilePath&) = default;
    friend auto operator<=>(const FilePath& a, const FilePath& b) { return a.bytes_ <=> b.bytes_; }

private:
    std::string bytes_;
};

// Turns arbitrary bytes into valid UTF-8, replacing each byte of an invalid sequence with U+FFFD.
std::string validUtf8(std::string_view bytes);

}  // namespace quillmere

template <>
struct std::hash<quillmere::FilePath> {
    std::size_t operator()(const quillmere::FilePath& path) const noexcept {
        return std::hash<std::string>{}(path.bytes());
    }
};
