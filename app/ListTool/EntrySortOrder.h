#pragma once

#include <QObject>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "core/Entry.h"

namespace quillmere {

// The fields of an entry a table can sort by. Names and paths compare in the NameCollator's
// order, sizes and dates as numbers (an entry without date as the epoch).
enum class EntrySortKey { name, path, sizeBytes, modifiedAt };

enum class SortDirection { forward, reverse };

// One key of a sort order: the first of an order decides, each later one breaks the ties of
// those before it.
struct EntryComparator {
    EntrySortKey key = EntrySortKey::sizeBytes;
    SortDirection direction = SortDirection::forward;

    friend bool operator==(const EntryComparator&, const EntryComparator&) = default;
};

// A list view's table sort order, owned by the view as its state and changed by the table's
// column headers. It starts by size, largest first.
class EntrySortOrder : public QObject {
    Q_OBJECT
public:
    using Comparators = std::vector<EntryComparator>;

    static Comparators largestFirst() { return {{EntrySortKey::sizeBytes, SortDirection::reverse}}; }

    explicit EntrySortOrder(Comparators comparators = largestFirst(), QObject* parent = nullptr);

    const Comparators& comparators() const { return comparators_; }
    void set(Comparators comparators);

    // What a click on a column's header does: that column's key becomes the deciding one, in the
    // forward direction; when it already decides, its direction turns round. The other keys stay
    // behind it as tie-breakers.
    static Comparators afterHeaderClick(const Comparators& comparators, EntrySortKey key);
    void headerClicked(EntrySortKey key) { set(afterHeaderClick(comparators_, key)); }

    // The positions of `entries` in sorted order. Stable: entries equal under every comparator keep
    // their order; an empty order keeps the order given.
    static std::vector<std::size_t> sortedIndices(std::span<const Entry> entries,
                                                  const Comparators& comparators);
    static std::vector<Entry> sorted(std::span<const Entry> entries, const Comparators& comparators);

    // The collation keys of one list's names and paths, made on first use and kept, so that
    // sorting the same list again by another column costs only the sort.
    class Keys {
    public:
        explicit Keys(std::span<const Entry> entries);
        ~Keys();
        Keys(const Keys&) = delete;
        Keys& operator=(const Keys&) = delete;

        std::vector<std::size_t> sortedIndices(const Comparators& comparators);

    private:
        struct Text;
        const Text& text(EntrySortKey key);

        std::span<const Entry> entries_;
        std::unique_ptr<Text> names_;
        std::unique_ptr<Text> paths_;
    };

signals:
    void changed();

private:
    Comparators comparators_;
};

}  // namespace quillmere
