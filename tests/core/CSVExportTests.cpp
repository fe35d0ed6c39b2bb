/*
 * Pins down the exact text of the CSV export: one header line, then one line per entry in list
 * order, with no line break at the end. Most tests export a single entry through lineFor, which
 * checks and strips the header, and compare the rest byte for byte. The size text depends on a
 * separator shared by the whole process, so the fixture sets it before each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/CSVExport.h"
#include "core/SizeFormatter.h"

using quillmere::Entry;
using quillmere::FilePath;
namespace CSVExport = quillmere::CSVExport;

namespace {

const std::string header = "Nom,Chemin,Taille (octets),Taille,Type,Modifi\xC3\xA9";

Entry::Date utc(int year, unsigned month, unsigned day, int hours, int minutes, int seconds) {
    using namespace std::chrono;
    return sys_days(std::chrono::year(year) / month / day) + std::chrono::hours(hours) +
           std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
}

std::string lineFor(const Entry& entry) {
    const std::vector<Entry> list = {entry};
    std::string text = CSVExport::string(list);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(text.rfind(header + "\n", 0), 0u);
    return text.substr(header.size() + 1);
}

class CSVExportTest : public ::testing::Test {
protected:
    // One test switches the separator to a point; setting the comma here keeps that from leaking
    // into the next test.
    void SetUp() override { quillmere::SizeFormatter::setDecimalSeparator(","); }
};

}  // namespace

TEST_F(CSVExportTest, EmptyListGivesTheHeaderAlone) { EXPECT_EQ(CSVExport::string({}), header); }

TEST_F(CSVExportTest, LinesKeepTheListOrderAndHoldSixFields) {
    // The repeated entry must come out twice, a missing date leaves the last field empty, and a
    // negative size is written as it is. 1536 / 1024 gives 1,5, whose comma forces quotes; 2000 /
    // 1024 is about 1,95 and rounds to 2, which needs none.
    const std::vector<Entry> entries = {
        {FilePath("/data/zeta.bin"), "zeta.bin", 1536, false, utc(2024, 5, 1, 10, 0, 0)},
        {FilePath("/data/alpha"), "alpha", 2000, true, std::nullopt},
        {FilePath("/data/zeta.bin"), "zeta.bin", 1536, false, utc(2024, 5, 1, 10, 0, 0)},
        {FilePath("/data/neg"), "neg", -42, false, std::nullopt},
    };
    EXPECT_EQ(CSVExport::string(entries),
              header +
                  "\nzeta.bin,/data/zeta.bin,1536,\"1,5 Ko\",Fichier,2024-05-01T10:00:00Z"
                  "\nalpha,/data/alpha,2000,2 Ko,Dossier,"
                  "\nzeta.bin,/data/zeta.bin,1536,\"1,5 Ko\",Fichier,2024-05-01T10:00:00Z"
                  "\nneg,/data/neg,-42,-42 o,Fichier,");
}

TEST_F(CSVExportTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const std::pair<std::string, std::string> cases[] = {
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"tab\there", "tab\there"},
        {"semi;colon", "semi;colon"},
        {"  spaced  ", "  spaced  "},
        {"", ""},
    };
    for (const auto& [name, written] : cases) {
        const Entry entry{FilePath("/x/plain"), name, 1, false, std::nullopt};
        EXPECT_EQ(lineFor(entry), written + ",/x/plain,1,1 o,Fichier,") << name;
    }
    const Entry awkwardPath{FilePath("/x/a,\"b\"\nc"), "n", 1, false, std::nullopt};
    EXPECT_EQ(lineFor(awkwardPath), "n,\"/x/a,\"\"b\"\"\nc\",1,1 o,Fichier,");
}

TEST_F(CSVExportTest, TextIsValidUtf8WhateverTheNameBytes) {
    // The lone byte E9 isn't valid UTF-8 and becomes U+FFFD (EF BF BD). The comma after it must
    // survive the replacement and still cause the quoting.
    const Entry latin1{FilePath("/x/caf\xE9,menu"), "caf\xE9,menu", 1, false, std::nullopt};
    const Entry utf8{FilePath("/x/\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9", 1, false, std::nullopt};
    EXPECT_EQ(lineFor(latin1), "\"caf\xEF\xBF\xBD,menu\",\"/x/caf\xEF\xBF\xBD,menu\",1,1 o,Fichier,");
    EXPECT_EQ(lineFor(utf8), "\xC3\xA9t\xC3\xA9,/x/\xC3\xA9t\xC3\xA9,1,1 o,Fichier,");
    const std::vector<Entry> both = {latin1, utf8};
    const std::string text = CSVExport::string(both);
    EXPECT_EQ(quillmere::validUtf8(text), text);
}

TEST_F(CSVExportTest, PathHasNoTrailingSlash) {
    // The trailing slash is dropped from a folder's path, but the root is nothing but its slash
    // and keeps it.
    EXPECT_EQ(lineFor({FilePath("/x/folder/"), "folder", 0, true, std::nullopt}),
              "folder,/x/folder,0,0 o,Dossier,");
    EXPECT_EQ(lineFor({FilePath("/"), "/", 0, true, std::nullopt}), "/,/,0,0 o,Dossier,");
}

TEST_F(CSVExportTest, DatesAreUtcWholeSeconds) {
    using std::chrono::milliseconds;
    // Fractions round down, not towards zero: 1.5 s before the epoch is second -2, hence 23:59:58,
    // where cutting the fraction off would give 23:59:59. The year 2200 lies beyond what 32-bit
    // seconds can hold.
    const std::pair<Entry::Date, std::string> cases[] = {
        {Entry::Date(), "1970-01-01T00:00:00Z"},
        {utc(2024, 2, 29, 23, 59, 59) + milliseconds(999), "2024-02-29T23:59:59Z"},
        {utc(1999, 12, 31, 7, 8, 9), "1999-12-31T07:08:09Z"},
        {Entry::Date() - milliseconds(1500), "1969-12-31T23:59:58Z"},
        {utc(2200, 1, 2, 3, 4, 5), "2200-01-02T03:04:05Z"},
    };
    for (const auto& [date, written] : cases) {
        EXPECT_EQ(lineFor({FilePath("/d"), "d", 0, false, date}), "d,/d,0,0 o,Fichier," + written) << written;
    }
}

TEST_F(CSVExportTest, SizeTextFollowsTheSeparator) {
    // With a point the size text holds no comma, so the field also loses its quotes.
    quillmere::SizeFormatter::setDecimalSeparator(".");
    EXPECT_EQ(lineFor({FilePath("/f"), "f", 1536, false, std::nullopt}), "f,/f,1536,1.5 Ko,Fichier,");
}
