#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace quillmere {

// The tool settings kept between launches, each read from the store when asked and written at
// once. A value that is missing or stored as another kind reads as the setting's default.
namespace Settings {

// The user's store: $XDG_CONFIG_HOME/Quillmere/Quillmere.json (~/.config by default), opened once.
QSettings& store();

inline constexpr const char* largeFilesLimitKey = "lf.limit";
inline constexpr const char* duplicatesMinSizeKey = "dup.minSize";
inline constexpr const char* nodeModulesThresholdKey = "nm.threshold";
inline constexpr const char* buildCachesEcosystemsKey = "bc.ecosystems";
inline constexpr const char* diskUsageTreemapKey = "diskUsage.treemap";

inline constexpr int64_t defaultLargeFilesLimit = 100;
inline constexpr int64_t defaultDuplicatesMinSize = 1048576;
inline constexpr const char* defaultNodeModulesThreshold = "oneMonth";

// Number of files Large files keeps: a stored whole number, else 100. No range check.
int64_t largeFilesLimit();
void setLargeFilesLimit(int64_t limit);

// Smallest file size (bytes) the duplicate finder considers: any stored number, a fraction cut
// toward zero, else 1048576.
int64_t duplicatesMinSize();
void setDuplicatesMinSize(int64_t bytes);

// Name of the node_modules age threshold: the stored text, else "oneMonth". Turning an unknown
// name into the default threshold is the tool's business.
QString nodeModulesThreshold();
void setNodeModulesThreshold(const QString& name);

// Names of the enabled build-cache ecosystems: the stored array of texts as it stands, or nothing
// when absent or not an array of texts. The tool decides what an empty or unknown list means.
std::optional<QStringList> buildCachesEcosystems();
void setBuildCachesEcosystems(const QStringList& names);

// Whether the Disk usage explorer shows the treemap: a stored boolean, else false.
bool diskUsageTreemap();
void setDiskUsageTreemap(bool on);

// Writes one value and flushes the file, so a crash never loses a change already made.
void write(const QString& key, const QVariant& value);

// The stored value read as an array of texts, or nothing when it is anything else.
std::optional<QStringList> stringArray(const QVariant& value);

}  // namespace Settings

}  // namespace quillmere
