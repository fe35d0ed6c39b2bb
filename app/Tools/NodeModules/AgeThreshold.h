#pragma once

#include <QString>

#include <array>
#include <chrono>
#include <optional>
#include <span>

#include "core/Entry.h"

namespace quillmere {

// The ages after which the node_modules finder calls a folder old. Each has a fixed length: a
// week is 7 days, a month 30, three months 90, six months 180 and a year 365, with no calendar,
// leap year or clock change involved. The raw value is the case's name, as stored under
// "nm.threshold"; the labels belong to the view.
class AgeThreshold {
public:
    enum Case { oneWeek, oneMonth, threeMonths, sixMonths, oneYear };

    constexpr AgeThreshold(Case value) : value_(value) {}  // NOLINT: a case is a threshold

    // The five cases, shortest first.
    static std::span<const AgeThreshold> allCases();

    // Exactly one of the five case names (same capitals, no trimming), else nothing.
    static std::optional<AgeThreshold> fromRawValue(const QString& rawValue);

    Case value() const { return value_; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    // The length in seconds.
    double interval() const { return double(seconds().count()); }
    std::chrono::seconds seconds() const;

    // Whether something last modified at `date` is old at `reference`: more than the interval has
    // passed, strictly. Never without a date, and never for a date after the reference.
    bool isOld(const std::optional<Entry::Date>& date, Entry::Date reference) const;

    friend bool operator==(AgeThreshold, AgeThreshold) = default;

private:
    Case value_;
};

}  // namespace quillmere
