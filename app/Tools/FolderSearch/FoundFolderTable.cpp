/*
 * Describes the table's columns as callbacks and hands them to EntryTable. The callbacks keep a
 * pointer to the table and ask isHighlighted(), now() or the palette when they run, so a single
 * test settles a row's tint, badge, date colour and bar together. Nothing about a highlight is
 * stored, which is why a repaint is enough after its inputs change.
 */
#include "app/Tools/FolderSearch/FoundFolderTable.h"

#include <chrono>

#include "app/Style/Colors.h"
#include "app/Style/DisplayText.h"
#include "app/Tools/FolderSearch/RelativeDate.h"

namespace quillmere {

// The cells ask the table (its options, its palette, its clock) when they are drawn; the base
// class draws nothing before the constructor has finished, so options_ is set by then.
FoundFolderTable::FoundFolderTable(Options options, SelectionSet& selection, EntrySortOrder& sortOrder,
                                   EntryActions actions, QWidget* parent)
    : EntryTable(columns(options, this), selection, sortOrder, std::move(actions), parent),
      options_(std::move(options)) {}

// Runs before options_ is set, so layout choices come from the parameter, and `table` may only be
// captured here, not read. The push order must match the column numbers in the header: with the
// date column, date is 2 and size 3; without it, size is 2.
std::vector<EntryColumn> FoundFolderTable::columns(const Options& options, const FoundFolderTable* table) {
    std::vector<EntryColumn> result;
    result.push_back(EntryColumn::checkbox());

    EntryColumn path;
    path.title = options.pathTitle;
    path.sortKey = EntrySortKey::path;
    path.text = [](const Entry& entry) { return DisplayText::of(entry.url); };
    path.elideMode = Qt::ElideMiddle;
    path.symbol = [table](const Entry& entry) {
        return table->options_.symbol ? table->options_.symbol(entry) : QStringLiteral("shippingbox.fill");
    };
    path.tint = [table](const Entry& entry) {
        return table->isHighlighted(entry) ? table->highlightColor() : Colors::accent(table->palette());
    };
    // Whether the column has a badge is settled at construction; which rows show it is asked at
    // each call.
    if (!options.badge.isEmpty()) {
        path.badge = [table](const Entry& entry) {
            return table->isHighlighted(entry) ? table->options_.badge : QString();
        };
    }
    path.takesActions = true;
    result.push_back(std::move(path));

    if (options.showsModified) {
        EntryColumn modified;
        modified.title = QStringLiteral("Modifié");
        modified.sortKey = EntrySortKey::modifiedAt;
        modified.minimumWidth = 120;
        modified.idealWidth = 150;
        modified.text = [table](const Entry& entry) {
            return RelativeDate::string(entry.modifiedAt, table->now());
        };
        modified.textColor = [table](const Entry& entry) {
            // As text, the highlight colour goes through readable() against the palette; the
            // symbol and the bar take it unchanged.
            return table->isHighlighted(entry) ? Colors::readable(table->highlightColor(), table->palette())
                                               : Colors::secondary(table->palette());
        };
        result.push_back(std::move(modified));
    }

    EntryColumn size = EntryColumn::size();
    size.tint = [table](const Entry& entry) {
        return table->isHighlighted(entry) ? table->highlightColor() : Colors::accent(table->palette());
    };
    result.push_back(std::move(size));
    return result;
}

bool FoundFolderTable::isHighlighted(const Entry& entry) const {
    // The first test is needed because calling an empty std::function throws.
    return options_.isHighlighted && options_.isHighlighted(entry);
}

Entry::Date FoundFolderTable::now() const {
    return options_.now ? options_.now() : std::chrono::system_clock::now();
}

QColor FoundFolderTable::highlightColor() const { return Colors::named(NamedColor::Orange, palette()); }

void FoundFolderTable::refreshHighlights() { viewport()->update(); }

}  // namespace quillmere
