#include "app/Tools/FolderSearch/RelativeDate.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

namespace quillmere {

namespace {

const icu::Locale& french() {
    static const icu::Locale locale("fr");
    return locale;
}

// One formatter for the process, made on first use (the initialisation of a local static is
// safe against concurrent first uses); null when ICU cannot make one.
const icu::RelativeDateTimeFormatter* formatter() {
    static const icu::RelativeDateTimeFormatter* const shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto* made = new icu::RelativeDateTimeFormatter(french(), nullptr, UDAT_STYLE_LONG,
                                                        UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status)) {
            delete made;
            return static_cast<icu::RelativeDateTimeFormatter*>(nullptr);
        }
        return made;
    }();
    return shared;
}

UDate icuDate(Entry::Date date) {
    return UDate(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

std::unique_ptr<icu::Calendar> calendar(const QString& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* zone =
        timeZone.isEmpty()
            ? icu::TimeZone::createDefault()
            : icu::TimeZone::createTimeZone(icu::UnicodeString(
                  reinterpret_cast<const char16_t*>(timeZone.utf16()), int32_t(timeZone.size())));
    std::unique_ptr<icu::Calendar> made(
        icu::Calendar::createInstance(zone, french(), status));  // adopts zone
    if (U_FAILURE(status)) return nullptr;
    return made;
}

// One calendar per time zone, made once: making one (and its zone) costs far more than the
// difference it computes, and a table asks for a date per row at each repaint. Main thread only,
// like the formatter's users; largestDifference sets the calendar's time before using it.
icu::Calendar* sharedCalendar(const QString& timeZone) {
    static auto& calendars = *new std::map<QString, std::unique_ptr<icu::Calendar>>;
    auto found = calendars.find(timeZone);
    if (found == calendars.end()) found = calendars.emplace(timeZone, calendar(timeZone)).first;
    return found->second.get();
}

struct Difference {
    int32_t count = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
};

// Whole units from `earlier` to `later` in the largest unit that is not zero; seconds otherwise.
Difference largestDifference(icu::Calendar& cal, UDate earlier, UDate later) {
    static constexpr std::array<std::pair<UCalendarDateFields, URelativeDateTimeUnit>, 7> units{{
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
        {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
        {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
        {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    }};
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(earlier, status);
    for (const auto& [field, unit] : units) {
        // Moves the calendar on by the whole units found, so the next field counts what remains.
        const int32_t count = cal.fieldDifference(later, field, status);
        if (U_FAILURE(status)) return {};
        if (count != 0) return {count, unit};
    }
    return {};
}

QString qString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

QString RelativeDate::string(const std::optional<Entry::Date>& date) {
    return string(date, std::chrono::system_clock::now());
}

QString RelativeDate::string(const std::optional<Entry::Date>& date, Entry::Date now,
                             const QString& timeZone) {
    if (!date) return QStringLiteral("—");
    const icu::RelativeDateTimeFormatter* words = formatter();
    icu::Calendar* cal = sharedCalendar(timeZone);
    if (!words || !cal) return QStringLiteral("—");

    const bool past = *date <= now;
    const UDate from = icuDate(past ? *date : now);
    const UDate to = icuDate(past ? now : *date);
    const Difference difference = largestDifference(*cal, from, to);

    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    // A negative count reads as the past ("il y a"), a positive one as the future ("dans").
    const double offset = past ? -double(difference.count) : double(difference.count);
    words->formatNumeric(offset, difference.unit, text, status);
    if (U_FAILURE(status)) return QStringLiteral("—");
    return qString(text);
}

}  // namespace quillmere
