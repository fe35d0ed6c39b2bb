#pragma once

#include <QSettings>

class QIODevice;

namespace quillmere {

// A QSettings file format that keeps the kinds of stored values: integers stay integers, texts stay
// texts, booleans and arrays stay what they are. A setting read back as the wrong kind can then
// fall back to its default, as the settings require (an integer stored as "250" is not an integer).
namespace JsonSettingsFormat {

// Registered once on first use; files end in ".json".
QSettings::Format format();

// The two halves of the format, public for tests. Keys are stored flat, as QSettings names them.
bool read(QIODevice& device, QSettings::SettingsMap& map);
bool write(QIODevice& device, const QSettings::SettingsMap& map);

}  // namespace JsonSettingsFormat

}  // namespace quillmere
