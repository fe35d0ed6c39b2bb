#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ListTool/EntrySortOrder.h"
#include "app/ListTool/SelectionSet.h"
#include "core/Entry.h"

namespace quillmere {

// One column of an entry table. The list tables differ only in their columns: a tick box, a
// label (symbol and text), the size over its bar; each says how wide it is, what it sorts by and
// what it shows for an entry. The functions are called for the cells being drawn only.
struct EntryColumn {
    enum class Cell { checkbox, label, sizeBar };

    Cell cell = Cell::label;
    QString title;                        // shown verbatim
    std::optional<EntrySortKey> sortKey;  // none: clicking the header changes nothing
    int fixedWidth = 0;                   // > 0: exactly this wide
    int minimumWidth = 0;                 // with idealWidth: resizable, starting at idealWidth
    int idealWidth = 0;                   // 0 and no fixed width: takes the remaining width

    // Label cells.
    std::function<QString(const Entry&)> text;
    std::function<QString(const Entry&)> symbol;          // leading symbol; empty for none
    std::function<QString(const Entry&)> trailingSymbol;  // drawn at the trailing edge; empty for none
    Qt::TextElideMode elideMode = Qt::ElideRight;
    std::function<QColor(const Entry&)> textColor;  // invalid or absent: the palette's text
    // The cell's tooltip; absent: its text.
    std::function<QString(const Entry&)> toolTip;
    // A short word right after the text ("ancien"), in the tint on a capsule of the tint; empty
    // or absent for none. The text is shortened first, so the badge always shows whole.
    std::function<QString(const Entry&)> badge;

    // Label cells: the symbol's colour. Size cells: the bar's colour. Absent: the accent.
    std::function<QColor(const Entry&)> tint;

    // The column whose cells take the double click and the context menu.
    bool takesActions = false;

    // The columns the list tables are made of.
    static EntryColumn checkbox();  // 28 wide, not sortable
    // The entry's kind symbol in the kind's colour and its name verbatim, with a trailing chevron
    // for folders when asked; by name, taking the remaining width; takes the row's actions. Its
    // tooltip is the whole path, which tells apart rows of one name.
    static EntryColumn name(const QString& title, bool showsChevronForDirectories);
    static EntryColumn size();  // "Taille", by size, 100 to 120 wide, the bar in the accent
};

// The rows of an entry table: the caller's entries in the order of the caller's sort order, the
// tick boxes on the caller's set. The size-bar fractions are worked out once per new list, and the
// names' collation keys once per list and column, so drawing and scrolling compute nothing over
// the whole list.
class EntryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        SizeBytesRole = Qt::UserRole + 1,  // int64
        FractionRole,                      // double: the bar's share of the cell
        TintRole,                          // QColor: symbol or bar colour
        SymbolRole,                        // QString: leading symbol name
        TrailingSymbolRole,                // QString
        ElideModeRole,                     // int (Qt::TextElideMode)
        BadgeRole,                         // QString: the word after the text
    };

    EntryTableModel(std::vector<EntryColumn> columns, SelectionSet& selection, EntrySortOrder& sortOrder,
                    QObject* parent = nullptr);
    ~EntryTableModel() override;

    // The rows to show, in the caller's order; they are also what the size bars are scaled to.
    void setEntries(std::vector<Entry> entries);
    const std::vector<Entry>& entries() const { return entries_; }

    const std::vector<EntryColumn>& columns() const { return columns_; }
    const EntryColumn& column(int index) const { return columns_[std::size_t(index)]; }
    // The column for a sort key, or -1.
    int columnFor(EntrySortKey key) const;

    // The entry shown in a row.
    const Entry& entryAt(int row) const { return entries_[order_[std::size_t(row)]]; }
    double fractionAt(int row) const { return fractions_[order_[std::size_t(row)]]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of the row's first label column (the name or path it shows).
    QString rowName(int row) const;
    // Ticks the row, or unticks it; nothing without a tick set or such a row.
    void toggleTick(int row);

private:
    void resort();
    void selectionChanged();

    std::vector<EntryColumn> columns_;
    QPointer<SelectionSet> selection_;
    QPointer<EntrySortOrder> sortOrder_;
    std::vector<Entry> entries_;
    std::vector<double> fractions_;   // by position in entries_
    std::vector<std::size_t> order_;  // row -> position in entries_
    std::unique_ptr<EntrySortOrder::Keys> keys_;
};

}  // namespace quillmere
