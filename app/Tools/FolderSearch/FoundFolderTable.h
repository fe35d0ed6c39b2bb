#pragma once

#include <QString>

#include <functional>

#include "app/EntryTable.h"

namespace quillmere {

// The table of the folder searches (node_modules, build caches, Git repositories): a tick box, the
// folder's full path after a symbol, optionally how long ago it was modified, and its size over
// its bar. A row can be highlighted (the node_modules finder's old folders): its symbol, date and
// bar take the highlight colour and a badge follows its path. Only the path cell takes the row's
// actions (EntryActions::revealing, usually); the others only show, and the tick box only ticks.
//
//     FoundFolderTable::Options options;
//     options.showsModified = true;
//     options.isHighlighted = [this](const Entry& e) { return model_.isOld(e, model_.now()); };
//     options.badge = QStringLiteral("ancien");
//     table_ = new FoundFolderTable(options, selection, sortOrder, EntryActions::revealing());
//
// Highlights and relative dates are worked out when a cell is drawn, with the time of that
// moment; after their inputs change (another threshold) refreshHighlights() redraws the rows.
class FoundFolderTable : public EntryTable {
    Q_OBJECT
public:
    struct Options {
        QString pathTitle = QStringLiteral("Chemin");
        // The symbol before the path; absent: "shippingbox.fill".
        std::function<QString(const Entry&)> symbol;
        // Absent: no row is highlighted.
        std::function<bool(const Entry&)> isHighlighted;
        // The word after a highlighted row's path; empty for none.
        QString badge;
        // The "Modifié" column: the relative date ("il y a 2 mois"), "—" without one.
        bool showsModified = false;
        // The current time for the relative dates; absent: the system clock.
        std::function<Entry::Date()> now;
    };

    FoundFolderTable(Options options, SelectionSet& selection, EntrySortOrder& sortOrder,
                     EntryActions actions, QWidget* parent = nullptr);

    static constexpr int checkboxColumn = 0;
    static constexpr int pathColumn = 1;
    // -1 without the column.
    int modifiedColumn() const { return options_.showsModified ? 2 : -1; }
    int sizeColumn() const { return options_.showsModified ? 3 : 2; }

    bool isHighlighted(const Entry& entry) const;
    Entry::Date now() const;

    // Redraws every row after what decides a highlight changed.
    void refreshHighlights();

private:
    static std::vector<EntryColumn> columns(const Options& options, const FoundFolderTable* table);
    QColor highlightColor() const;

    Options options_;
};

}  // namespace quillmere
