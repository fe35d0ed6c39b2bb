#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "app/EntryActions.h"
#include "app/FoundFolderTable.h"
#include "app/ListToolFrame.h"
#include "core/Entry.h"

class QLabel;
class QPushButton;

namespace quillmere {

class DeleteConfirmation;
class ElidedLabel;
class ExportButton;
class FolderSearchProgress;
class FolderSearchViewModel;
class ListToolSelection;
class ScanningView;
class SelectionSet;
class ToolWelcome;

// The screen of a search for folders by name (node_modules, build caches, Git repositories) over its
// FolderSearchViewModel: the toolbar ("Choisir un dossier", "Arrêter", the tool's own controls,
// then, once loaded, the export and the count), the two-form progress row, the banner of the last
// deletion, the selection bar and the content of the model's state (welcome, "Recherche…", the
// table of found folders, the error). The ticks, the sort order and a pending confirmation are the
// view's own and start afresh each time the view is built.
//
// A tool gives its texts and its table, adds its controls with addToolbarControl(), calls
// syncNow() at the end of its constructor and extends sync() for its controls.
class FolderSearchView : public ListToolFrame {
    Q_OBJECT
public:
    struct Texts {
        QString title;            // the header's title, and the table's accessible name
        QString foundNoun;        // "Recherche… 12 <noun> trouvés"
        QString stopHelp;         // the tooltip of "Arrêter"
        QString countFormat;      // "%1 trouvés · %2": the number of all entries, their total size
        QString exportName;       // the CSV file's name without ".csv"
        QString scanningMessage;  // while nothing is measured yet
        QString welcomeIcon;
        QString welcomeTitle;
        QString welcomeMessage;
        QString welcomeHint;
    };

    // Whether "Choisir un dossier" keeps its whole text or gives way in a narrow row (an
    // ElidingButton the tool fits itself).
    enum class ChooseButton { whole, givesWay };

    // `tableOptions` and `actions` make the table; the deletion item of `actions` (its title as
    // given) asks this view's confirmation for that one folder, labelled with its name.
    FolderSearchView(FolderSearchViewModel& model, Texts texts, FoundFolderTable::Options tableOptions,
                     EntryActions actions, QWidget* parent = nullptr,
                     ChooseButton chooseButton = ChooseButton::whole);

    // The ticked entries the filter shows, in list order.
    std::vector<Entry> selectedEntries() const;

    SelectionSet& selection() const;
    DeleteConfirmation& confirmation() const;
    FoundFolderTable* table() const { return table_; }
    FolderSearchProgress* progress() const { return progress_; }
    const Texts& texts() const { return texts_; }

    QString countText(std::size_t count, int64_t totalSize) const;

protected:
    void sync() override;
    void changeEvent(QEvent* event) override;

    // A control of the tool's own, after "Arrêter" and the tool's controls added before it.
    void addToolbarControl(QWidget* control);

    // The toolbar's shared parts, for a tool that fits the row itself.
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* stopButton() const { return stop_; }
    ExportButton* exportButton() const { return export_; }
    ElidedLabel* countLabel() const { return count_; }

private:
    void chooseFolder();

    FolderSearchViewModel& model_;
    Texts texts_;
    ListToolSelection* ticks_;

    QPushButton* choose_;
    QPushButton* stop_;
    // The toolbar's control after which the next control of the tool goes, and the last of them
    // that takes the focus.
    QWidget* lastControl_;
    QWidget* lastFocusable_;
    ExportButton* export_;
    ElidedLabel* count_;
    FolderSearchProgress* progress_;
    ToolWelcome* welcome_;
    ScanningView* scanning_;
    FoundFolderTable* table_;
};

}  // namespace quillmere
