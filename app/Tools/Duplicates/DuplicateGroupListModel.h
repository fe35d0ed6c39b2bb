#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QString>

#include <vector>

#include "app/ListTool/SelectionSet.h"
#include "core/DuplicateGroup.h"
#include "core/Entry.h"

namespace quillmere {

// The rows of the duplicate finder's list, flat: for each group a header row ("3 copies · 2 Mo
// chacune", "4 Mo récupérables") followed by one row per copy (its full path, its tick). Built once
// per list of groups; a tick changes the data of its own row only, so thousands of groups stay
// cheap. The tick of a copy is the view's SelectionSet.
class DuplicateGroupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Copy rows also answer EntryTableModel's SymbolRole, TintRole and ElideModeRole (middle), so
    // that they are drawn like the names of the entry tables.
    enum Role {
        IsHeaderRole = Qt::UserRole + 100,  // bool
        WastedTextRole,                     // header: "%@ récupérables"
    };

    explicit DuplicateGroupListModel(SelectionSet& selection, QObject* parent = nullptr);

    void setGroups(std::vector<DuplicateGroup> groups);
    const std::vector<DuplicateGroup>& groups() const { return groups_; }

    bool isHeader(const QModelIndex& index) const;
    // The copy of a row; null for a header or an invalid index.
    const Entry* copyAt(const QModelIndex& index) const;
    // The row of a copy, -1 when it is not listed.
    int rowOf(const FilePath& url) const;

    static QString headerText(const DuplicateGroup& group);
    static QString wastedText(const DuplicateGroup& group);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Ticking or unticking a copy by hand.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The user ticked or unticked this copy with its own box.
    void copyToggled(const FilePath& url, bool ticked);

private:
    // Texts are made when a row is drawn, so that building the rows of many groups stays cheap.
    struct Row {
        int group = 0;
        int copy = -1;  // -1: the group's header
    };

    void selectionChanged();

    QPointer<SelectionSet> selection_;
    std::vector<DuplicateGroup> groups_;
    std::vector<Row> rows_;
    bool togglingOne_ = false;
};

}  // namespace quillmere
