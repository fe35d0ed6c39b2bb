#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "app/ListTool/ListToolFrame.h"
#include "core/Entry.h"
#include "core/FilePath.h"

class QComboBox;
class QLabel;

namespace quillmere {

class ContentUnavailableView;
class DuplicateGroupList;
class DuplicatesViewModel;

// The screen of "Doublons" over its model: the list tools' frame with "Taille mini" in the toolbar
// and, once groups are found, export and the count of groups; the warning of a search that stopped
// at a limit in the notice row, the bar of ticked copies (shown once groups are found; its trash
// takes every ticked copy, whatever the filter) and the content of the model's state (welcome, the
// search's progress, the groups, "Aucun doublon", the error).
//
// Ticks survive a new search. So that ticks carried over from an earlier list can never take every
// copy of a group of the new one, a group whose every copy is to go loses them all only when each
// was ticked by hand on the list shown; otherwise the copy that keeping one per group keeps stays
// (the first outside a trash).
class DuplicatesView : public ListToolFrame {
    Q_OBJECT
public:
    explicit DuplicatesView(DuplicatesViewModel& model, QWidget* parent = nullptr);

    // The size of the ticked copies still in some group, whatever the search text
    // (selectedEntries() gives the copies).
    int64_t selectedSize() const;
    bool showsSelectionBar() const;

    DuplicateGroupList* groupList() const { return list_; }

    // "12 groupes · 3,4 Go récupérables".
    static QString countText(std::size_t groups, int64_t wasted);
    // "Parcours… 4096 fichiers" or "Comparaison des fichiers candidats…".
    static QString progressText(bool hashing, int64_t scanned);
    // What "Aucun doublon" says for a minimum size.
    static QString noDuplicateText(int64_t minimumSize);

protected:
    void sync() override;
    void changeEvent(QEvent* event) override;

private:
    // "Taille mini" and its picker, in the toolbar.
    void makeMinimumSizePicker();
    // The copies' selection bar and what ticks carried over from another list may delete.
    void tickCopies();
    // What the content shows while a search runs, in place of the scanning view.
    void makeProgressDisplay();
    void updateColors();
    // The confirmed copies, less the kept copy of every group that they would empty through a tick
    // carried over from an earlier list.
    std::unordered_set<FilePath> keepingCarriedOverGroups(const std::unordered_set<FilePath>& urls) const;

    DuplicatesViewModel& model_;
    // Ticks that were there when the current search started, and not ticked again by hand since.
    std::unordered_set<FilePath> carriedOver_;

    QComboBox* minimumSize_;
    QWidget* warning_;
    QWidget* progress_;
    QLabel* progressText_;
    QLabel* progressHint_;
    DuplicateGroupList* list_;
    ContentUnavailableView* noDuplicate_;

    // What the list and the export were last built from.
    uint64_t groupsVersion_ = 0;
    uint64_t shownVersion_ = ~uint64_t{0};
    uint64_t exportedVersion_ = ~uint64_t{0};
    QString shownSearchText_;
};

}  // namespace quillmere
