#include "app/Tools/NodeModules/AgeThreshold.h"

namespace quillmere {

namespace {

struct Definition {
    const char* rawValue;
    std::chrono::seconds length;
};

constexpr std::chrono::seconds days(int count) { return std::chrono::seconds(int64_t(count) * 86400); }

// Indexed by AgeThreshold::Case.
constexpr std::array<Definition, 5> definitions{{
    {"oneWeek", days(7)},
    {"oneMonth", days(30)},
    {"threeMonths", days(90)},
    {"sixMonths", days(180)},
    {"oneYear", days(365)},
}};

constexpr std::array<AgeThreshold, 5> cases{AgeThreshold::oneWeek, AgeThreshold::oneMonth,
                                            AgeThreshold::threeMonths, AgeThreshold::sixMonths,
                                            AgeThreshold::oneYear};

}  // namespace

std::span<const AgeThreshold> AgeThreshold::allCases() { return cases; }

std::optional<AgeThreshold> AgeThreshold::fromRawValue(const QString& rawValue) {
    for (AgeThreshold threshold : cases) {
        if (rawValue == QLatin1String(definitions[threshold.value()].rawValue)) return threshold;
    }
    return std::nullopt;
}

QString AgeThreshold::rawValue() const { return QLatin1String(definitions[value_].rawValue); }

std::chrono::seconds AgeThreshold::seconds() const { return definitions[value_].length; }

bool AgeThreshold::isOld(const std::optional<Entry::Date>& date, Entry::Date reference) const {
    if (!date) return false;
    // Compared in the clock's own ticks, so exactly the interval is not old and a tick more is;
    // as "before reference − interval", since the difference of two far dates (a folder dated
    // before 1678 reads as the clock's first point) leaves the clock's range.
    const auto interval = std::chrono::duration_cast<Entry::Date::duration>(seconds());
    if (reference.time_since_epoch() < Entry::Date::duration::min() + interval)
        return false;  // nothing earlier
    return *date < reference - interval;
}

}  // namespace quillmere
