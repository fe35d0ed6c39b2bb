#pragma once

#include <QString>

#include <optional>

#include "core/Entry.h"

namespace quillmere {

// How long ago a date lies, in words: "il y a 2 mois", "dans 3 jours". The unit is the largest
// calendar unit (year, month, week, day, hour, minute, second) in which the two dates differ, the
// count is whole units of it, and ICU words it in French, the interface's language, with full
// unit names. Without a date: "—".
namespace RelativeDate {

// Relative to the current time, in the local time zone.
QString string(const std::optional<Entry::Date>& date);

// Relative to `now`, counting calendar units in `timeZone` (an IANA name such as "Europe/Paris";
// empty for the local zone). The same inputs always give the same text.
QString string(const std::optional<Entry::Date>& date, Entry::Date now, const QString& timeZone = QString());

}  // namespace RelativeDate

}  // namespace quillmere
