/*
 * Maps ecosystems to their folder names, labels and symbols through one constant table. An
 * Ecosystem holds just its enum value, which is the index of its row, so the table's rows must
 * stay in the order of the enum. Lookups by raw value or folder name walk the cases in that order
 * and return the first match, or nothing.
 */
#include "app/Tools/BuildCaches/Ecosystem.h"

#include <array>

namespace quillmere {

namespace {

struct Definition {
    const char* rawValue;
    // The array has room for four names; a family with a fifth needs a larger size here.
    std::array<const char*, 4> folderNames;  // unused places are null
    const char* displayName;
    const char* icon;
};

// Indexed by Ecosystem::Case.
const std::array<Definition, 6> definitions{{
    {"javascript", {"node_modules", ".next", "dist", "build"}, "JavaScript", "shippingbox"},
    {"rust", {"target"}, "Rust", "gearshape.2"},
    {"python", {"__pycache__", ".venv"}, "Python", "ladybug"},
    {"jvm", {".gradle"}, "JVM / Gradle", "cup.and.saucer"},
    {"php", {"vendor"}, "PHP", "chevron.left.forwardslash.chevron.right"},
    {"xcode", {"DerivedData"}, "Xcode", "hammer"},
}};

constexpr std::array<Ecosystem, 6> cases{Ecosystem::javascript, Ecosystem::rust, Ecosystem::python,
                                         Ecosystem::jvm,        Ecosystem::php,  Ecosystem::xcode};

}  // namespace

std::span<const Ecosystem> Ecosystem::allCases() { return cases; }

std::optional<Ecosystem> Ecosystem::fromRawValue(const QString& rawValue) {
    for (Ecosystem ecosystem : cases) {
        // For example, python has the value 2 and so reads the third row.
        if (rawValue == QLatin1String(definitions[ecosystem.value()].rawValue)) return ecosystem;
    }
    return std::nullopt;
}

std::set<std::string> Ecosystem::ruleNames(const std::set<Ecosystem>& ecosystems) {
    std::set<std::string> names;
    // merge() moves the entries out of the temporary set; a name already present is not added
    // twice.
    for (Ecosystem ecosystem : ecosystems) names.merge(ecosystem.ruleNames());
    return names;
}

std::optional<Ecosystem> Ecosystem::first(const std::string& directoryName) {
    for (Ecosystem ecosystem : cases) {
        for (const char* name : definitions[ecosystem.value()].folderNames) {
            // The null test comes first because comparing a std::string with a null pointer is
            // undefined; rust leaves three of its four places null.
            if (name && directoryName == name) return ecosystem;
        }
    }
    return std::nullopt;
}

QString Ecosystem::rawValue() const { return QLatin1String(definitions[value_].rawValue); }

std::set<std::string> Ecosystem::ruleNames() const {
    std::set<std::string> names;
    for (const char* name : definitions[value_].folderNames) {
        if (name) names.insert(name);
    }
    return names;
}

QString Ecosystem::displayName() const { return QString::fromUtf8(definitions[value_].displayName); }

QString Ecosystem::icon() const { return QLatin1String(definitions[value_].icon); }

}  // namespace quillmere
