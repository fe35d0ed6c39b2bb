#pragma once

#include <QString>

#include <compare>
#include <optional>
#include <set>
#include <span>
#include <string>

namespace quillmere {

// The families of folders that build tools regenerate, each recognised by the exact names of its
// folders (nothing inside or beside a folder is looked at, so any "build" or "vendor" counts). No
// name belongs to two families. The raw value is the case's name, as stored under
// "bc.ecosystems"; the label and the symbol are what the build-cache view shows.
//
//     case         folder names                              label            symbol
//     javascript   node_modules, .next, dist, build          JavaScript       shippingbox
//     rust         target                                    Rust             gearshape.2
//     python       __pycache__, .venv                        Python           ladybug
//     jvm          .gradle                                   JVM / Gradle     cup.and.saucer
//     php          vendor                                    PHP chevron.left.forwardslash.chevron.right
//     xcode        DerivedData                               Xcode            hammer
class Ecosystem {
public:
    enum Case { javascript, rust, python, jvm, php, xcode };

    constexpr Ecosystem(Case value) : value_(value) {}  // NOLINT: a case is an ecosystem

    // The six cases in the order above.
    static std::span<const Ecosystem> allCases();

    // Exactly one of the six case names (same capitals, no trimming), else nothing.
    static std::optional<Ecosystem> fromRawValue(const QString& rawValue);

    // The folder names of every ecosystem of the set; empty for an empty set.
    static std::set<std::string> ruleNames(const std::set<Ecosystem>& ecosystems);

    // The first ecosystem, in the order above, one of whose folder names is exactly `name`.
    static std::optional<Ecosystem> first(const std::string& directoryName);

    Case value() const { return value_; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // This ecosystem's folder names.
    std::set<std::string> ruleNames() const;
    // Shown verbatim.
    QString displayName() const;
    // A system symbol name, drawn through SymbolIcon.
    QString icon() const;

    friend bool operator==(Ecosystem, Ecosystem) = default;
    friend auto operator<=>(Ecosystem, Ecosystem) = default;

private:
    Case value_;
};

}  // namespace quillmere
