#include "core/FileKind.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Entry.h"

namespace quillmere {

namespace {

struct CaseTexts {
    std::string_view rawValue;
    std::string_view symbolName;
};

constexpr std::array<CaseTexts, FileKind::caseCount> caseTexts = {{
    {"folder", "folder.fill"},
    {"image", "photo"},
    {"video", "film"},
    {"audio", "music.note"},
    {"archive", "archivebox"},
    {"code", "chevron.left.forwardslash.chevron.right"},
    {"document", "doc.text"},
    {"spreadsheet", "tablecells"},
    {"data", "cylinder.split.1x2"},
    {"diskImage", "opticaldiscdrive"},
    {"other", "doc"},
}};

struct ExtensionTable {
    std::unordered_map<std::string_view, FileKind> kinds;
    std::size_t longest = 0;  // longer text cannot match
};

const ExtensionTable& byExtension() {
    // Built on first use; the static's initialisation is thread-safe and the table never changes.
    static const ExtensionTable table = [] {
        const std::pair<FileKind, std::vector<std::string_view>> lists[] = {
            {FileKind::image,
             {"jpg", "jpeg", "png", "gif", "heic", "heif", "webp", "bmp", "tiff", "tif", "svg", "ico"}},
            {FileKind::video, {"mp4", "mov", "avi", "mkv", "webm", "m4v", "wmv", "flv"}},
            {FileKind::audio, {"mp3", "wav", "aac", "flac", "m4a", "ogg", "aiff"}},
            {FileKind::archive, {"zip", "tar", "gz", "tgz", "bz2", "7z", "rar", "xz", "zst"}},
            {FileKind::code, {"swift", "js",   "mjs",  "cjs",  "ts",   "tsx", "jsx",  "py",  "rb",   "go",
                              "rs",    "java", "kt",   "c",    "cpp",  "cc",  "h",    "hpp", "cs",   "php",
                              "html",  "css",  "scss", "json", "yaml", "yml", "toml", "sh",  "bash", "zsh"}},
            {FileKind::document, {"pdf", "doc", "docx", "txt", "md", "rtf", "pages", "key", "odt"}},
            {FileKind::spreadsheet, {"xls", "xlsx", "csv", "tsv", "numbers"}},
            {FileKind::data, {"sql", "db", "sqlite", "sqlite3", "log", "dat", "bin", "parquet"}},
            {FileKind::diskImage, {"dmg", "iso", "pkg", "img"}},
        };
        ExtensionTable result;
        for (const auto& [kind, extensions] : lists) {
            for (std::string_view extension : extensions) {
                result.kinds.emplace(extension, kind);
                result.longest = std::max(result.longest, extension.size());
            }
        }
        return result;
    }();
    return table;
}

}  // namespace

std::string_view FileKind::rawValue() const noexcept { return caseTexts[case_].rawValue; }

std::string_view FileKind::symbolName() const noexcept { return caseTexts[case_].symbolName; }

std::optional<FileKind> FileKind::fromRawValue(std::string_view text) noexcept {
    for (FileKind kind : allCases()) {
        if (kind.rawValue() == text) return kind;
    }
    return std::nullopt;
}

FileKind FileKind::of(const Entry& entry) noexcept {
    if (entry.isDirectory) return folder;
    return of(entry.url.extension());
}

FileKind FileKind::of(std::string_view extension) noexcept {
    // The table's keys are ASCII, so only text whose Unicode lower-case form is ASCII can match.
    // Besides A-Z, the one character whose full lower-case mapping is ASCII is U+212A KELVIN SIGN
    // (lower-case "k"); every other non-ASCII character, and any byte that is not valid UTF-8,
    // leaves non-ASCII text that no key equals. That makes this lookup exact without a locale or
    // a case-mapping table.
    static constexpr std::string_view kelvinSign = "\xE2\x84\xAA";
    const ExtensionTable& table = byExtension();
    char lowered[16];
    std::size_t length = 0;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (length == table.longest || length == sizeof lowered) return other;
        char c = extension[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            if (extension.substr(i, kelvinSign.size()) != kelvinSign) return other;
            c = 'k';
            i += kelvinSign.size() - 1;
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        lowered[length++] = c;
    }
    auto found = table.kinds.find(std::string_view(lowered, length));
    if (found == table.kinds.end()) return other;
    return found->second;
}

}  // namespace quillmere
