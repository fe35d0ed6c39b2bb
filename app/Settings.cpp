/*
 * Reads and writes the tool settings through one QSettings object kept in a JSON file. Getters
 * look at the type of the stored variant before converting it, because QVariant would otherwise
 * turn a text such as "250" into a number. Setters go through write, which stores and syncs in one
 * step. The two number settings treat fractions and out-of-range values differently.
 */
#include "app/Settings.h"

#include <cmath>
#include <limits>

#include "app/Settings/JsonSettingsFormat.h"
#include "app/Settings/VariantInteger.h"

namespace quillmere::Settings {

namespace {

bool isFloating(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// 2^63 as a double: the first value past the int64 range.
constexpr double int64Limit = 9223372036854775808.0;

}  // namespace

QSettings& store() {
    // Made on the first call; the format is registered while the arguments are evaluated, before
    // QSettings needs it.
    static QSettings settings(JsonSettingsFormat::format(), QSettings::UserScope, QStringLiteral("Quillmere"),
                              QStringLiteral("Quillmere"));
    return settings;
}

void write(const QString& key, const QVariant& value) {
    store().setValue(key, value);
    store().sync();
}

std::optional<QStringList> stringArray(const QVariant& value) {
    // A list set by this process is a QStringList, while one loaded from JSON is a QVariantList,
    // so both are accepted. An empty list gives an empty result, not nothing.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList) return std::nullopt;
    QStringList texts;
    for (const QVariant& item : value.toList()) {
        if (item.typeId() != QMetaType::QString) return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

int64_t largeFilesLimit() {
    const QVariant value = store().value(QLatin1String(largeFilesLimitKey));
    // An unsigned value above the int64 range falls back to the default here.
    if (VariantInteger::isInteger(value))
        return VariantInteger::toInt64(value).value_or(defaultLargeFilesLimit);
    if (isFloating(value)) {
        const double number = value.toDouble();
        // Casting a double outside the int64 range is undefined, so the range is tested first.
        // -2^63 fits and 2^63 does not, hence >= on one side and < on the other. 250.0 gives 250;
        // 2.5 gives the default.
        if (std::isfinite(number) && number == std::trunc(number) && number >= -int64Limit &&
            number < int64Limit) {
            return int64_t(number);
        }
    }
    return defaultLargeFilesLimit;
}

void setLargeFilesLimit(int64_t limit) { write(QLatin1String(largeFilesLimitKey), qint64(limit)); }

int64_t duplicatesMinSize() {
    const QVariant value = store().value(QLatin1String(duplicatesMinSizeKey));
    if (VariantInteger::isInteger(value)) {
        // Unlike the files limit, a size too large for int64 is held at the maximum.
        return VariantInteger::toInt64(value).value_or(std::numeric_limits<int64_t>::max());
    }
    if (isFloating(value)) {
        const double number = std::trunc(value.toDouble());
        // NaN fails both range tests below and would reach the cast, so it leaves here. Infinities
        // are caught by those tests; 1500.9 has already become 1500.
        if (std::isnan(number)) return defaultDuplicatesMinSize;
        if (number >= int64Limit) return std::numeric_limits<int64_t>::max();
        if (number < -int64Limit) return std::numeric_limits<int64_t>::min();
        return int64_t(number);
    }
    return defaultDuplicatesMinSize;
}

void setDuplicatesMinSize(int64_t bytes) { write(QLatin1String(duplicatesMinSizeKey), qint64(bytes)); }

QString nodeModulesThreshold() {
    const QVariant value = store().value(QLatin1String(nodeModulesThresholdKey));
    if (value.typeId() == QMetaType::QString) return value.toString();
    return QLatin1String(defaultNodeModulesThreshold);
}

void setNodeModulesThreshold(const QString& name) { write(QLatin1String(nodeModulesThresholdKey), name); }

std::optional<QStringList> buildCachesEcosystems() {
    return stringArray(store().value(QLatin1String(buildCachesEcosystemsKey)));
}

void setBuildCachesEcosystems(const QStringList& names) {
    write(QLatin1String(buildCachesEcosystemsKey), names);
}

bool diskUsageTreemap() {
    const QVariant value = store().value(QLatin1String(diskUsageTreemapKey));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

void setDiskUsageTreemap(bool on) { write(QLatin1String(diskUsageTreemapKey), on); }

}  // namespace quillmere::Settings
