/*
 * Flattens the groups into rows that hold only a pair of positions, and answers the view's
 * questions by following a row back into its group. Both vectors are therefore replaced together,
 * inside one model reset. Ticks are not stored here: data reads them from the SelectionSet and
 * setData writes them there. The set's change signal then leads to a redraw of all rows, unless
 * setData is the one making the change, in which case it announces its single row itself.
 */
#include "app/Tools/Duplicates/DuplicateGroupListModel.h"

#include <utility>

#include "app/FileKindStyle.h"
#include "app/ListTool/EntryTableModel.h"
#include "app/Style/DisplayText.h"
#include "core/FileKind.h"
#include "core/SizeFormatter.h"

namespace quillmere {

namespace {
QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }
}  // namespace

DuplicateGroupListModel::DuplicateGroupListModel(SelectionSet& selection, QObject* parent)
    : QAbstractListModel(parent), selection_(&selection) {
    connect(&selection, &SelectionSet::changed, this, &DuplicateGroupListModel::selectionChanged);
}

QString DuplicateGroupListModel::headerText(const DuplicateGroup& group) {
    return QStringLiteral("%1 copies · %2 chacune")
        .arg(QString::number(qlonglong(group.entries.size())), sizeText(group.sizeBytes()));
}

QString DuplicateGroupListModel::wastedText(const DuplicateGroup& group) {
    return QStringLiteral("%1 récupérables").arg(sizeText(group.wastedBytes()));
}

// Indexes and the pointers handed out by copyAt are invalid after this call.
void DuplicateGroupListModel::setGroups(std::vector<DuplicateGroup> groups) {
    beginResetModel();
    groups_ = std::move(groups);
    rows_.clear();
    // One header per group plus its copies: groups of 3 and 2 copies give 2 + 5 = 7 rows, with
    // headers at rows 0 and 4.
    std::size_t count = groups_.size();
    for (const DuplicateGroup& group : groups_) count += group.entries.size();
    rows_.reserve(count);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        rows_.push_back(Row{static_cast<int>(g), -1});
        for (std::size_t c = 0; c < groups_[g].entries.size(); ++c) {
            rows_.push_back(Row{static_cast<int>(g), static_cast<int>(c)});
        }
    }
    endResetModel();
}

// False for an invalid or out-of-range index too, so a false answer does not prove that the row is
// a copy.
bool DuplicateGroupListModel::isHeader(const QModelIndex& index) const {
    return index.isValid() && index.row() < static_cast<int>(rows_.size()) && rows_[index.row()].copy < 0;
}

// The pointer leads into groups_ and lasts until the next setGroups; a caller that runs other code
// in between should copy the entry.
const Entry* DuplicateGroupListModel::copyAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return nullptr;
    const Row& row = rows_[index.row()];
    if (row.copy < 0) return nullptr;
    return &groups_[row.group].entries[row.copy];
}

// Walks the rows from the top, so the cost grows with the list; not meant to be called for each
// row.
int DuplicateGroupListModel::rowOf(const FilePath& url) const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].copy >= 0 && groups_[rows_[r].group].entries[rows_[r].copy].url == url)
            return static_cast<int>(r);
    }
    return -1;
}

int DuplicateGroupListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DuplicateGroupListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const Row& row = rows_[index.row()];
    const bool header = row.copy < 0;
    const DuplicateGroup& group = groups_[row.group];
    // A lambda, so that the text is built only for the roles that use it; a question about the
    // tick formats no size and no path.
    const auto text = [&] {
        return header ? headerText(group) : DisplayText::of(group.entries[row.copy].url);
    };
    switch (role) {
        case Qt::DisplayRole:
            return text();
        case Qt::AccessibleTextRole:
            // The delegate draws the recoverable size as a separate text, so the display text
            // lacks it; here both are joined to be read out together.
            return header ? text() + QStringLiteral(", ") + wastedText(group) : text();
        case Qt::ToolTipRole:
            return header ? QVariant() : QVariant(text());
        case IsHeaderRole:
            return header;
        case WastedTextRole:
            return header ? QVariant(wastedText(group)) : QVariant();
        case Qt::CheckStateRole: {
            // No value rather than Unchecked: a header has no box. For copies, a SelectionSet that
            // has been destroyed reads as nothing ticked.
            if (header) return {};
            const bool ticked = selection_ && selection_->contains(groups_[row.group].entries[row.copy].url);
            return ticked ? Qt::Checked : Qt::Unchecked;
        }
        case EntryTableModel::SymbolRole:
        case EntryTableModel::TintRole: {
            if (header) return {};
            const FileKind kind = FileKind::of(groups_[row.group].entries[row.copy]);
            if (role == EntryTableModel::TintRole) return FileKindStyle::tint(kind);
            return QString::fromUtf8(kind.symbolName().data(),
                                     static_cast<qsizetype>(kind.symbolName().size()));
        }
        case EntryTableModel::ElideModeRole:
            return header ? QVariant() : QVariant(int(Qt::ElideMiddle));
        default:
            return {};
    }
}

Qt::ItemFlags DuplicateGroupListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Not being selectable also keeps headers out of the indexes that
    // DuplicateGroupList::selectionChanged toggles.
    if (isHeader(index)) return Qt::ItemIsEnabled;
    // Selectable only so that a screen reader's toggle action, which selects an item, reaches the
    // copy's tick box (see DuplicateGroupList::selectionChanged).
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
}

bool DuplicateGroupListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const Entry* copy = copyAt(index);
    if (role != Qt::CheckStateRole || !copy || !selection_) return false;
    const bool tick = value.toInt() == Qt::Checked;
    // Copied because the entry belongs to groups_, which code reacting to the set's change could
    // replace before the signals below are emitted.
    const FilePath url = copy->url;
    // Raised only around the change, so that selectionChanged, when called from within it, skips
    // its redraw of the whole list.
    togglingOne_ = true;
    const bool changed = tick ? selection_->insert(url) : selection_->remove(url);
    togglingOne_ = false;
    // Without a real change neither signal goes out, so copyToggled stands for an actual tick or
    // untick.
    if (!changed) return false;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit copyToggled(url, tick);
    return true;
}

void DuplicateGroupListModel::selectionChanged() {
    // One box clicked: its own row was redrawn already. Anything else (all ticked, all cleared)
    // may touch any row.
    if (togglingOne_ || rows_.empty()) return;
    // Headers lie within this range as well, harmlessly, as they have no check state. The test for
    // empty rows above keeps the last row from being -1.
    emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1), {Qt::CheckStateRole});
}

}  // namespace quillmere
