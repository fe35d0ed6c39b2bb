#include "core/CSVExport.h"

#include <charconv>
#include <chrono>
#include <string_view>

#include "core/FilePath.h"
#include "core/SizeFormatter.h"

namespace quillmere::CSVExport {

namespace {

// A lone carriage return is quoted too: readers that split lines on CR would otherwise cut the
// field in two.
void appendEscaped(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\n\r") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void appendPadded(std::string& out, long long value, int width) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    for (auto length = result.ptr - digits; length < width; ++length) out.push_back('0');
    out.append(digits, result.ptr);
}

// ISO 8601 internet date-time in UTC, whole seconds (the fraction is dropped, earlier dates
// included), written without the C library so no locale or time zone setting plays a part.
std::string isoDate(const Entry::Date& date) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(date);
    const auto day = floor<days>(seconds);
    const year_month_day calendar{day};
    const hh_mm_ss<std::chrono::seconds> time{seconds - day};
    std::string text;
    appendPadded(text, static_cast<int>(calendar.year()), 4);
    text.push_back('-');
    appendPadded(text, static_cast<unsigned>(calendar.month()), 2);
    text.push_back('-');
    appendPadded(text, static_cast<unsigned>(calendar.day()), 2);
    text.push_back('T');
    appendPadded(text, time.hours().count(), 2);
    text.push_back(':');
    appendPadded(text, time.minutes().count(), 2);
    text.push_back(':');
    appendPadded(text, time.seconds().count(), 2);
    text.push_back('Z');
    return text;
}

// The path as written: no trailing slash except for the root.
std::string pathText(const FilePath& url) {
    std::string text = url.display();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::string string(std::span<const Entry> entries) {
    std::string out = "Nom,Chemin,Taille (octets),Taille,Type,Modifié";
    for (const Entry& entry : entries) {
        out.push_back('\n');
        appendEscaped(out, validUtf8(entry.name));
        out.push_back(',');
        appendEscaped(out, pathText(entry.url));
        out.push_back(',');
        char digits[24];
        auto result = std::to_chars(digits, digits + sizeof digits, entry.sizeBytes);
        appendEscaped(out, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
        out.push_back(',');
        appendEscaped(out, SizeFormatter::string(entry.sizeBytes));
        out.push_back(',');
        appendEscaped(out, entry.isDirectory ? "Dossier" : "Fichier");
        out.push_back(',');
        if (entry.modifiedAt) appendEscaped(out, isoDate(*entry.modifiedAt));
    }
    return out;
}

}  // namespace quillmere::CSVExport
