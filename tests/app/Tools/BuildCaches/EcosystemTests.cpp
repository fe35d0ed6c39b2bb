/*
 * Pins down the ecosystem table: its order, raw values, folder names, labels and symbols, and the
 * lookups from a raw value or a folder name back to an ecosystem. Raw values are what the settings
 * store and folder names are what a search looks for, so changing either affects saved choices or
 * results. Both lookups are exact.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Style/SymbolIcon.h"
#include "app/Tools/BuildCaches/Ecosystem.h"

namespace quillmere {
namespace {

TEST(Ecosystem, SixCasesInOrderWithTheirNamesLabelsAndSymbols) {
    struct Case {
        const char* rawValue;
        std::set<std::string> folderNames;
        const char* label;
        const char* icon;
    };
    const std::vector<Case> expected{
        {"javascript", {"node_modules", ".next", "dist", "build"}, "JavaScript", "shippingbox"},
        {"rust", {"target"}, "Rust", "gearshape.2"},
        {"python", {"__pycache__", ".venv"}, "Python", "ladybug"},
        {"jvm", {".gradle"}, "JVM / Gradle", "cup.and.saucer"},
        {"php", {"vendor"}, "PHP", "chevron.left.forwardslash.chevron.right"},
        {"xcode", {"DerivedData"}, "Xcode", "hammer"},
    };
    const auto cases = Ecosystem::allCases();
    // Asserted before the loop, which uses one index for both lists.
    ASSERT_EQ(cases.size(), expected.size());
    std::set<Ecosystem> all;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Ecosystem ecosystem = cases[i];
        EXPECT_EQ(ecosystem.rawValue(), QString::fromLatin1(expected[i].rawValue));
        EXPECT_EQ(ecosystem.id(), ecosystem.rawValue());
        EXPECT_EQ(ecosystem.ruleNames(), expected[i].folderNames);
        EXPECT_EQ(ecosystem.displayName(), QString::fromUtf8(expected[i].label));
        EXPECT_EQ(ecosystem.icon(), QString::fromLatin1(expected[i].icon));
        EXPECT_TRUE(SymbolIcon::isKnown(ecosystem.icon()));
        // Reading a raw value back must give the same ecosystem, or a stored choice would be lost
        // at the next start.
        EXPECT_EQ(Ecosystem::fromRawValue(ecosystem.rawValue()), ecosystem);
        all.insert(ecosystem);
    }
    // 4 + 1 + 2 + 1 + 1 + 1 = 10. A name shared by two ecosystems would merge in the set and give
    // fewer.
    EXPECT_EQ(Ecosystem::ruleNames(all).size(), 10u) << "no name belongs to two ecosystems";
    EXPECT_TRUE(Ecosystem::ruleNames({}).empty());
    EXPECT_EQ(Ecosystem::ruleNames({Ecosystem::rust, Ecosystem::xcode}),
              (std::set<std::string>{"target", "DerivedData"}));
}

TEST(Ecosystem, RawValuesAndFolderNamesMatchExactly) {
    // Near misses: neither capitals nor spaces around the value are forgiven.
    for (const char* name : {"Rust", "rust ", " rust", "JVM", ""}) {
        EXPECT_FALSE(Ecosystem::fromRawValue(QString::fromLatin1(name))) << name;
    }

    struct Case {
        const char* folder;
        std::optional<Ecosystem> expected;
    };
    const std::vector<Case> cases{
        {"dist", Ecosystem::javascript},
        {"build", Ecosystem::javascript},
        {"node_modules", Ecosystem::javascript},
        {".venv", Ecosystem::python},
        {"DerivedData", Ecosystem::xcode},
        {"vendor", Ecosystem::php},
        {"Build", std::nullopt},
        {"deriveddata", std::nullopt},
        {"cache", std::nullopt},
        {"", std::nullopt},
    };
    // A folder name leads to its one owner, or to nullopt when no ecosystem has it.
    for (const Case& c : cases) EXPECT_EQ(Ecosystem::first(c.folder), c.expected) << c.folder;
}

}  // namespace
}  // namespace quillmere
