#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "app/ListToolFrame.h"
#include "core/Entry.h"
#include "core/FilePath.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quillmere {

class ContentUnavailableView;
class DeleteConfirmation;
class DuplicateGroupList;
class DuplicatesViewModel;
class ElidedLabel;
class ExportButton;
class SelectionBar;
class SelectionSet;
class ToolWelcome;

// The screen of "Doublons" over its model: the toolbar (folder button, "Arrêter", "Taille mini",
// export and the count of groups), the banner of the last deletion, the warning of a search that
// stopped at a limit, the bar of ticked copies and the content of the model's state (welcome,
// progress, the groups, "Aucun doublon", the error). The ticks and a pending confirmation are this
// view's own and start afresh each time the view is built.
//
// Ticks survive a new search. So that ticks carried over from an earlier list can never take every
// copy of a group of the new one, a group whose every copy is to go loses them all only when each
// was ticked by hand on the list shown; otherwise the copy that keeping one per group keeps stays
// (the first outside a trash).
class DuplicatesView : public ListToolFrame {
    Q_OBJECT
public:
    explicit DuplicatesView(DuplicatesViewModel& model, QWidget* parent = nullptr);

    // The ticked copies still in some group, in the model's order, whatever the search text.
    std::vector<Entry> selectedEntries() const;
    int64_t selectedSize() const;
    bool showsSelectionBar() const;

    SelectionSet& selection() const { return *selection_; }
    DeleteConfirmation& confirmation() const { return *confirmation_; }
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
    void updateColors();
    void chooseFolder();
    void performDeletion(const std::unordered_set<FilePath>& urls, bool permanently);
    void clearTicks();

    DuplicatesViewModel& model_;
    SelectionSet* selection_;
    DeleteConfirmation* confirmation_;
    // Ticks that were there when the current search started, and not ticked again by hand since.
    std::unordered_set<FilePath> carriedOver_;

    QPushButton* choose_;
    QPushButton* stop_;
    QComboBox* minimumSize_;
    ExportButton* export_;
    ElidedLabel* count_;
    QWidget* warning_;
    SelectionBar* selectionBar_;
    ToolWelcome* welcome_;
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
