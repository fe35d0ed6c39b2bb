/*
 * Checks how typed preferences survive the trip through a JSON file. Settings::write plants raw
 * values of any kind, and the typed getters must then either accept them or fall back to their
 * defaults. Further tests read the file back directly and feed JsonSettingsFormat from memory
 * buffers. Since the store is shared, application state is reset around every fixture test.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "app/Settings.h"
#include "app/Settings/JsonSettingsFormat.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// The reset before each test is what makes the default values observable; a key left by an earlier
// test would hide them.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

TEST_F(SettingsTest, DefaultsWhenNothingIsStored) {
    EXPECT_EQ(Settings::largeFilesLimit(), 100);
    EXPECT_EQ(Settings::duplicatesMinSize(), 1048576);
    EXPECT_EQ(Settings::nodeModulesThreshold(), "oneMonth");
    EXPECT_EQ(Settings::buildCachesEcosystems(), std::nullopt);
    EXPECT_FALSE(Settings::diskUsageTreemap());
}

TEST_F(SettingsTest, LargeFilesLimitTakesWholeNumbersOnly) {
    // A double counts as long as it is whole, so 250.0 is accepted and 2.5 gives the default of
    // 100. Text, booleans and lists are refused even though QVariant could convert "250" or true
    // to a number.
    const std::pair<QVariant, int64_t> cases[] = {
        {qint64(250), 250},    {7, 7},      {250.0, 250},           {2.5, 100},
        {QString("250"), 100}, {true, 100}, {QVariantList{5}, 100},
    };
    for (const auto& [stored, expected] : cases) {
        Settings::write("lf.limit", stored);
        EXPECT_EQ(Settings::largeFilesLimit(), expected) << stored.toString().toStdString();
    }
}

TEST_F(SettingsTest, DuplicatesMinSizeTakesAnyNumberCutTowardZero) {
    // Unlike the limit above, fractions are accepted and cut: 2.7 gives 2, and -2.7 gives -2 where
    // rounding down would give -3. Negative values are not rejected, and 5,000,000,000 proves that
    // the value is not squeezed through 32 bits.
    const std::pair<QVariant, int64_t> cases[] = {
        {500, 500},
        {qint64(5'000'000'000), 5'000'000'000},
        {2.7, 2},
        {-2.7, -2},
        {QString("500"), 1048576},
        {false, 1048576},
    };
    for (const auto& [stored, expected] : cases) {
        Settings::write("dup.minSize", stored);
        EXPECT_EQ(Settings::duplicatesMinSize(), expected) << stored.toString().toStdString();
    }
}

TEST_F(SettingsTest, TextsArraysAndSwitchKeepTheirKinds) {
    Settings::write("nm.threshold", 3);
    EXPECT_EQ(Settings::nodeModulesThreshold(), "oneMonth");
    Settings::setNodeModulesThreshold("sixMonths");
    EXPECT_EQ(Settings::nodeModulesThreshold(), "sixMonths");

    // A single element that is not a text invalidates the whole array, which then reads as if
    // nothing were stored.
    Settings::write("bc.ecosystems", QVariantList{QString("rust"), 1});
    EXPECT_EQ(Settings::buildCachesEcosystems(), std::nullopt);
    // An empty list is a stored choice and must stay distinct from nullopt, which means that no
    // usable list is there.
    Settings::setBuildCachesEcosystems({});
    EXPECT_EQ(Settings::buildCachesEcosystems(), QStringList{});
    // Names are handed back as stored; the getter does not filter out ones it does not recognise.
    Settings::setBuildCachesEcosystems({"rust", "unknown"});
    EXPECT_EQ(Settings::buildCachesEcosystems(), (QStringList{"rust", "unknown"}));

    // QVariant would turn the text "true" into a true boolean, so the getter has to check the
    // stored kind before converting.
    Settings::write("diskUsage.treemap", QString("true"));
    EXPECT_FALSE(Settings::diskUsageTreemap());
    Settings::setDiskUsageTreemap(true);
    EXPECT_TRUE(Settings::diskUsageTreemap());
}

TEST_F(SettingsTest, WrittenAtOnceAsTypedJsonInTheConfigFolder) {
    Settings::setLargeFilesLimit(250);
    Settings::setDuplicatesMinSize(4096);
    Settings::setDiskUsageTreemap(true);
    Settings::setBuildCachesEcosystems({"rust"});
    // Opened with no explicit sync in between. QSettings normally delays its writes, so finding
    // the values here shows that the setters flush them.
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               "/Quillmere/Quillmere.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    // Comparing with QJsonValue checks the kind too: a limit stored as the text "250" would fail.
    EXPECT_EQ(stored.value("lf.limit"), QJsonValue(250));
    EXPECT_EQ(stored.value("dup.minSize"), QJsonValue(4096));
    EXPECT_EQ(stored.value("diskUsage.treemap"), QJsonValue(true));
    EXPECT_EQ(stored.value("bc.ecosystems").toArray(), QJsonArray({"rust"}));
}

TEST(JsonSettingsFormat, ReadsKindsAsWritten) {
    QByteArray text = R"({"int": 250, "whole": 250.0, "fraction": 2.7, "text": "250", "flag": true,
                          "list": ["a", 1], "big": 5000000000})";
    // QBuffer works on the array it is given and does not copy it, so the array has to stay alive
    // while the buffer is read.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    ASSERT_TRUE(JsonSettingsFormat::read(buffer, map));
    // Integers have to arrive as 64-bit values, in nested lists as well, because the getters judge
    // a setting by its kind. "big" would overflow 32 bits.
    EXPECT_EQ(map["int"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(map["whole"].toDouble(), 250.0) << "JSON keeps no difference between 250 and 250.0";
    EXPECT_EQ(map["fraction"].toDouble(), 2.7);
    EXPECT_EQ(map["text"].typeId(), QMetaType::QString);
    EXPECT_EQ(map["flag"].typeId(), QMetaType::Bool);
    EXPECT_EQ(map["list"].toList().at(1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(map["big"].toLongLong(), 5000000000);

    // Cut off after the colon, so the document cannot be parsed and read must report failure.
    QByteArray broken = "{\"lf.limit\": ";
    QBuffer brokenBuffer(&broken);
    brokenBuffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap ignored;
    EXPECT_FALSE(JsonSettingsFormat::read(brokenBuffer, ignored));
}

}  // namespace
}  // namespace quillmere
