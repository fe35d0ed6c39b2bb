#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace quillmere {

struct Entry;

// The kind of a file, chosen by its extension: the icon of a row or tile and the buckets of a
// folder's type breakdown. Spelled like an enumeration (`FileKind::image`, `switch (kind)`), with
// the lookups and texts as members.
class FileKind {
public:
    // Declaration order is the order of allCases(); keep it.
    enum Case : std::uint8_t {
        folder,
        image,
        video,
        audio,
        archive,
        code,
        document,
        spreadsheet,
        data,
        diskImage,
        other,
    };
    static constexpr std::size_t caseCount = 11;

    constexpr FileKind() noexcept = default;
    constexpr FileKind(Case value) noexcept : case_(value) {}  // NOLINT: implicit, as an enum
    constexpr operator Case() const noexcept { return case_; }

    // The eleven kinds in declaration order.
    static constexpr std::array<FileKind, caseCount> allCases() noexcept {
        return {folder, image, video, audio, archive, code, document, spreadsheet, data, diskImage, other};
    }

    // The case name as text ("diskImage"): the stable key other code stores and compares.
    std::string_view rawValue() const noexcept;
    // The kind whose case name is exactly `text` (case-sensitive); nothing for any other text.
    static std::optional<FileKind> fromRawValue(std::string_view text) noexcept;
    // The symbol name of the kind's icon ("photo" for images).
    std::string_view symbolName() const noexcept;

    // `folder` for a directory whatever its name; otherwise the kind of the url's extension.
    // The name field plays no part.
    static FileKind of(const Entry& entry) noexcept;
    // The kind of an extension given without its dot, in any letter case; `other` when the
    // table does not know it (the empty extension included). Never `folder`.
    static FileKind of(std::string_view extension) noexcept;

private:
    Case case_ = other;
};

}  // namespace quillmere

template <>
struct std::hash<quillmere::FileKind> {
    std::size_t operator()(quillmere::FileKind kind) const noexcept {
        return static_cast<std::size_t>(static_cast<quillmere::FileKind::Case>(kind));
    }
};
