/*
 * Serves entries to a table through a vector that maps each row to a position, so sorting rewrites
 * only that vector while entries and fractions stay in place. setEntries() replaces the list,
 * works out the fractions and sorts; a change of the sort order repeats the sort alone, with the
 * collation keys already made. Ticks are not stored here: data() reads them from the caller's
 * SelectionSet, setData() and toggleTick() write to it, and its changed signal comes back to the
 * views as dataChanged.
 */
#include "app/ListTool/EntryTableModel.h"

#include <algorithm>
#include <numeric>

#include "app/FileKindStyle.h"
#include "app/Style/DisplayText.h"
#include "core/FileKind.h"
#include "core/SizeFormatter.h"
#include "core/SizeProportion.h"

namespace quillmere {

EntryColumn EntryColumn::checkbox() {
    EntryColumn column;
    column.cell = Cell::checkbox;
    column.fixedWidth = 28;
    return column;
}

EntryColumn EntryColumn::name(const QString& title, bool showsChevronForDirectories) {
    EntryColumn column;
    column.title = title;
    column.sortKey = EntrySortKey::name;
    column.text = [](const Entry& entry) { return DisplayText::of(entry.name); };
    column.toolTip = [](const Entry& entry) { return DisplayText::of(entry.url); };
    column.symbol = [](const Entry& entry) { return QString::fromLatin1(FileKind::of(entry).symbolName()); };
    column.tint = [](const Entry& entry) { return FileKindStyle::tint(FileKind::of(entry)); };
    // Left unset otherwise; data() then answers an empty string, for which the delegate draws no
    // symbol.
    if (showsChevronForDirectories) {
        column.trailingSymbol = [](const Entry& entry) {
            return entry.isDirectory ? QStringLiteral("chevron.right") : QString();
        };
    }
    column.takesActions = true;
    return column;
}

EntryColumn EntryColumn::size() {
    EntryColumn column;
    column.cell = Cell::sizeBar;
    column.title = QStringLiteral("Taille");
    column.sortKey = EntrySortKey::sizeBytes;
    column.minimumWidth = 100;
    column.idealWidth = 120;
    return column;
}

// The set and the sort order remain the caller's. They are held in QPointers, so if either is
// destroyed first the model goes on, with every box unticked or the rows in the order given.
EntryTableModel::EntryTableModel(std::vector<EntryColumn> columns, SelectionSet& selection,
                                 EntrySortOrder& sortOrder, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(std::move(columns)),
      selection_(&selection),
      sortOrder_(&sortOrder) {
    connect(&selection, &SelectionSet::changed, this, &EntryTableModel::selectionChanged);
    connect(&sortOrder, &EntrySortOrder::changed, this, [this] {
        // order_ changes between the two signals because views have to hear of a new layout both
        // before and after it. The hint says that only rows move.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        resort();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
}

EntryTableModel::~EntryTableModel() = default;

void EntryTableModel::setEntries(std::vector<Entry> entries) {
    beginResetModel();
    // The keys hold a span over entries_, so they go before the vector is replaced and are made
    // again only once the new list is in place. Kept across the move, they would point into the
    // old storage.
    keys_.reset();
    entries_ = std::move(entries);
    // Scaled to the largest of the whole list given, whatever is sorted or visible. Row by row
    // rather than through SizeProportion::fractions' map of paths, which costs a hundred times more
    // for a folder of 100,000 children; the values are the same.
    int64_t largest = 0;
    for (const Entry& entry : entries_) largest = std::max(largest, entry.sizeBytes);
    fractions_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        fractions_[i] = SizeProportion::fraction(entries_[i].sizeBytes, largest);
    }
    keys_ = std::make_unique<EntrySortOrder::Keys>(entries_);
    resort();
    endResetModel();
}

// Emits nothing itself, so each caller wraps it in its own reset or layout signals. For sizes 10,
// 30, 20 sorted largest first, order_ becomes {1, 2, 0}: row 0 shows the second entry.
void EntryTableModel::resort() {
    // The sort order may change before any list was set; the keys are then made over the empty
    // list.
    if (!keys_) keys_ = std::make_unique<EntrySortOrder::Keys>(entries_);
    if (sortOrder_) {
        order_ = keys_->sortedIndices(sortOrder_->comparators());
    } else {
        order_.resize(entries_.size());
        std::iota(order_.begin(), order_.end(), std::size_t(0));
    }
}

int EntryTableModel::columnFor(EntrySortKey key) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // A column without a sort key holds an empty optional, which equals no key, so it is
        // passed over. The first of several matches wins.
        if (columns_[i].sortKey == key) return int(i);
    }
    return -1;
}

void EntryTableModel::selectionChanged() {
    // With no rows the last index below would be for row -1, which is invalid.
    if (entries_.empty()) return;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].cell != EntryColumn::Cell::checkbox) continue;
        // The handler is not told which entries changed, so the whole tick column is announced,
        // limited to the one role concerned.
        emit dataChanged(index(0, int(i)), index(rowCount() - 1, int(i)), {Qt::CheckStateRole});
    }
}

int EntryTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent, which is a cell, has no rows. Counting order_ and not
    // entries_ keeps each row within what entryAt() can look up.
    return parent.isValid() ? 0 : int(order_.size());
}

int EntryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant EntryTableModel::data(const QModelIndex& index, int role) const {
    // column() and entryAt() index their vectors unchecked, so this test has to come before both.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const EntryColumn& definition = column(index.column());
    const Entry& entry = entryAt(index.row());
    switch (definition.cell) {
        case EntryColumn::Cell::checkbox:
            if (role == Qt::CheckStateRole) {
                return selection_ && selection_->contains(entry.url) ? Qt::Checked : Qt::Unchecked;
            }
            // A screen reader names the tick box after its row.
            if (role == Qt::AccessibleTextRole) return rowName(index.row());
            return {};
        case EntryColumn::Cell::sizeBar:
            switch (role) {
                case Qt::DisplayRole:
                    return QString::fromStdString(SizeFormatter::string(entry.sizeBytes));
                case SizeBytesRole:
                    return qlonglong(entry.sizeBytes);
                case FractionRole:
                    return fractionAt(index.row());
                case TintRole:
                    return definition.tint ? definition.tint(entry) : QColor();
                case Qt::TextAlignmentRole:
                    return int(Qt::AlignLeft | Qt::AlignVCenter);
                default:
                    return {};
            }
        // The functions of a column are optional, and calling an empty std::function throws, so
        // each is tested before its call.
        case EntryColumn::Cell::label:
            switch (role) {
                case Qt::DisplayRole:
                    return definition.text ? definition.text(entry) : QString();
                case Qt::ToolTipRole:
                    if (definition.toolTip) return DisplayText::toolTip(definition.toolTip(entry));
                    return DisplayText::toolTip(definition.text ? definition.text(entry) : QString());
                case SymbolRole:
                    return definition.symbol ? definition.symbol(entry) : QString();
                case TrailingSymbolRole:
                    return definition.trailingSymbol ? definition.trailingSymbol(entry) : QString();
                case TintRole:
                    return definition.tint ? definition.tint(entry) : QColor();
                case ElideModeRole:
                    return int(definition.elideMode);
                case BadgeRole:
                    return definition.badge ? definition.badge(entry) : QString();
                case Qt::ForegroundRole: {
                    if (!definition.textColor) return {};
                    const QColor color = definition.textColor(entry);
                    // An invalid colour is answered as an empty QVariant. Wrapped in one, it would
                    // make the variant itself valid, and the delegate would draw with it instead
                    // of falling back to the palette's text colour.
                    return color.isValid() ? QVariant(color) : QVariant();
                }
                default:
                    return {};
            }
    }
    return {};
}

// Emits no dataChanged of its own: the repaint comes through the set's changed signal and
// selectionChanged(), the same way as for a tick made elsewhere.
bool EntryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || !selection_) return false;
    if (column(index.column()).cell != EntryColumn::Cell::checkbox) return false;
    const FilePath& url = entryAt(index.row()).url;
    // Only Qt::Checked ticks the row; another value, Qt::PartiallyChecked included, unticks it.
    if (value.toInt() == Qt::Checked) {
        selection_->insert(url);
    } else {
        selection_->remove(url);
    }
    return true;
}

QVariant EntryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows have no headers, so the vertical orientation gets nothing. The range is tested here
    // because column() does not do it.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return column(section).title;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags EntryTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    // Selectable only so that the accessible toggle action, which selects a cell, can reach the
    // tick box (EntryTable turns that selection into a tick); nothing else selects.
    if (column(index.column()).cell == EntryColumn::Cell::checkbox)
        result |= Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    return result;
}

QString EntryTableModel::rowName(int row) const {
    const Entry& entry = entryAt(row);
    for (const EntryColumn& shown : columns_) {
        if (shown.cell == EntryColumn::Cell::label && shown.text) return shown.text(entry);
    }
    // A table without a label column still gives its tick boxes a name to be read out, the whole
    // path.
    return DisplayText::of(entry.url);
}

// Reads the state from the set rather than from a cell, so it works whichever columns the table
// has. A row of -1, as an invalid index reports, is ignored.
void EntryTableModel::toggleTick(int row) {
    if (!selection_ || row < 0 || row >= rowCount()) return;
    const FilePath& url = entryAt(row).url;
    if (selection_->contains(url)) {
        selection_->remove(url);
    } else {
        selection_->insert(url);
    }
}

}  // namespace quillmere
