/*
 * Keeps a table's sort order as a list of comparators and applies it to positions, so the entries
 * themselves stay where they are. A header click builds a new list and passes it to set(), whose
 * signal tells listeners to sort again. The sorting is done by Keys, which makes the collation
 * keys of names or paths when a comparator first needs them. The static sortedIndices() uses a
 * Keys for one call only, and sorted() copies the entries out in the order it returns.
 */
#include "app/ListTool/EntrySortOrder.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

#include "app/Style/DisplayText.h"
#include "app/Style/NameCollator.h"

namespace quillmere {

// One key per entry, at the entry's own position. The type is complete only in this file, which is
// why the destructor of Keys, which deletes two of them, is defined here too.
struct EntrySortOrder::Keys::Text {
    std::vector<QCollatorSortKey> keys;
};

EntrySortOrder::EntrySortOrder(Comparators comparators, QObject* parent)
    : QObject(parent), comparators_(std::move(comparators)) {}

void EntrySortOrder::set(Comparators comparators) {
    // Setting the order already in force emits nothing and so costs no new sort.
    if (comparators == comparators_) return;
    comparators_ = std::move(comparators);
    emit changed();
}

// From {size reverse}, a click on the name gives {name forward, size reverse}, and a second click
// gives {name reverse, size reverse}. The loop skips the clicked key's former place, so repeated
// clicks do not lengthen the list.
EntrySortOrder::Comparators EntrySortOrder::afterHeaderClick(const Comparators& comparators,
                                                             EntrySortKey key) {
    Comparators result;
    result.reserve(comparators.size() + 1);
    if (!comparators.empty() && comparators.front().key == key) {
        const SortDirection turned = comparators.front().direction == SortDirection::forward
                                         ? SortDirection::reverse
                                         : SortDirection::forward;
        result.push_back({key, turned});
    } else {
        result.push_back({key, SortDirection::forward});
    }
    for (const EntryComparator& comparator : comparators) {
        if (comparator.key != key) result.push_back(comparator);
    }
    return result;
}

// Only the span is kept: the entries must outlive this object and stay unchanged, or the cached
// keys would no longer match their positions.
EntrySortOrder::Keys::Keys(std::span<const Entry> entries) : entries_(entries) {}

EntrySortOrder::Keys::~Keys() = default;

const EntrySortOrder::Keys::Text& EntrySortOrder::Keys::text(EntrySortKey key) {
    // Every key but the name falls to the paths, so this is to be called for those two only, as
    // sortedIndices() does.
    std::unique_ptr<Text>& slot = key == EntrySortKey::name ? names_ : paths_;
    if (!slot) {
        slot = std::make_unique<Text>();
        slot->keys.reserve(entries_.size());
        const QCollator& collator = NameCollator::shared();
        for (const Entry& entry : entries_) {
            slot->keys.push_back(collator.sortKey(key == EntrySortKey::name ? DisplayText::of(entry.name)
                                                                            : DisplayText::of(entry.url)));
        }
    }
    return *slot;
}

std::vector<std::size_t> EntrySortOrder::Keys::sortedIndices(const Comparators& comparators) {
    std::vector<std::size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    if (comparators.empty() || entries_.size() < 2) return order;

    // Each comparator as a three-way comparison of two positions, its text keys made beforehand.
    struct Step {
        EntrySortKey key;
        bool reverse;
        const Text* text;
    };
    std::vector<Step> steps;
    steps.reserve(comparators.size());
    for (const EntryComparator& comparator : comparators) {
        const bool textual = comparator.key == EntrySortKey::name || comparator.key == EntrySortKey::path;
        // Size and date steps carry a null pointer, which compare() does not touch for them.
        steps.push_back({comparator.key, comparator.direction == SortDirection::reverse,
                         textual ? &text(comparator.key) : nullptr});
    }
    const std::span<const Entry> entries = entries_;
    auto compare = [&](const Step& step, std::size_t a, std::size_t b) -> int {
        switch (step.key) {
            case EntrySortKey::name:
            case EntrySortKey::path:
                return step.text->keys[a].compare(step.text->keys[b]);
            case EntrySortKey::sizeBytes: {
                const int64_t x = entries[a].sizeBytes;
                const int64_t y = entries[b].sizeBytes;
                // Compared rather than subtracted, as the difference of two 64-bit sizes may not
                // fit the int returned.
                return x < y ? -1 : x > y ? 1 : 0;
            }
            case EntrySortKey::modifiedAt: {
                const Entry::Date x = entries[a].modifiedAt.value_or(Entry::Date{});
                const Entry::Date y = entries[b].modifiedAt.value_or(Entry::Date{});
                return x < y ? -1 : x > y ? 1 : 0;
            }
        }
        return 0;
    };
    const auto before = [&](std::size_t a, std::size_t b) {
        for (const Step& step : steps) {
            const int result = compare(step, a, b);
            // Reversing turns the test round, not the finished list, so ties keep the given order
            // both ways. Sizes 5, 9, 5 largest first give positions 1, 0, 2; turning the ascending
            // result round would give 1, 2, 0.
            if (result != 0) return step.reverse ? result > 0 : result < 0;
        }
        return false;
    };
    // Lists mostly arrive in the order shown (largest first): one pass finds that out, and a stable
    // sort of a sorted list would leave it as it is.
    if (std::is_sorted(order.begin(), order.end(), before)) return order;
    std::stable_sort(order.begin(), order.end(), before);
    return order;
}

std::vector<std::size_t> EntrySortOrder::sortedIndices(std::span<const Entry> entries,
                                                       const Comparators& comparators) {
    Keys keys(entries);
    return keys.sortedIndices(comparators);
}

std::vector<Entry> EntrySortOrder::sorted(std::span<const Entry> entries, const Comparators& comparators) {
    std::vector<Entry> result;
    result.reserve(entries.size());
    for (std::size_t index : sortedIndices(entries, comparators)) result.push_back(entries[index]);
    return result;
}

}  // namespace quillmere
