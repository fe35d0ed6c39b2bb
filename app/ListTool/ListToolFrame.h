#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "app/ListTool/DeletionBatch.h"
#include "app/ListTool/ListToolSelection.h"
#include "app/ListTool/ToolState.h"
#include "app/Shell/ToolPage.h"
#include "app/StatusBanner.h"
#include "core/FilePath.h"

class QStackedWidget;

namespace quillmere {

class ContentUnavailableView;
class ElidedLabel;
class ExportButton;
class ScanningView;
class ToolWelcome;
class ToolbarButton;
class ToolbarLayout;
struct FolderChoice;

// The screen every list tool lays out, top to bottom:
//
//     toolbar row       "Choisir un dossier", "Arrêter" (while scanning), the tool's controls, the
//                       flexible space, then the tool's trailing controls, "Exporter" and the count,
//                       fitted to any width by ToolbarLayout's one rule
//     ── location       where the list is (the explorer's breadcrumb), for the tools that have one
//     ── progress       any widget the tool puts there, shown while its scan runs
//     ── banner         the StatusBanner of the last deletion, shown while the model has a message,
//                       or how far a deletion that runs on has got
//     ── notice         any widget the tool puts there (a warning about its results), when asked
//     ── selection bar  the shared SelectionBar of the ticks, shown while the list is tickable
//     ──
//     content           welcome / scanning / the tool's list / error, one at a time, taking the rest
//
// Each optional row comes with the hairline above it. The frame holds what every list tool does
// the same way: the toolbar's shared parts, the welcome screen with the recent folders, the folder
// picker (whose answer clears the ticks and goes to the model's handleImport), the ticks with
// their selection bar and confirmation, the banner and the "Erreur" screen. A tool's view is made
// over its model, whose names the frame uses (handleImport, open, cancelScan, searchText,
// setSearchText, state, statusMessage, canUndo, undoDeletion, deleteSelected, isDeleting,
// deletionProgress, and their change signals), adds its own controls and rows, connects its own
// model signals to requestSync(), and in sync() starts with syncFrame():
//
//     DiskUsageView::DiskUsageView(FolderNavigatorViewModel& model, QWidget* parent)
//         : ListToolFrame(model, screenTexts(), [&model] { return model.filteredEntries(); }, parent) {
//         addToolbarControl(back_, ToolbarPlace::beforeChoose);
//         ...
//         syncNow();
//     }
//     void DiskUsageView::sync() {
//         syncFrame();
//         setCount(loaded ? std::optional(countText(...)) : std::nullopt);
//         listSelection().syncBar(scanning || loaded, shown);
//         if (!showStateContent(model_.state(), !model_.entries().empty())) showContent(table_);
//     }
class ListToolFrame : public ToolPage {
    Q_OBJECT
public:
    struct Texts {
        QString title;  // the header's title
        QString searchPrompt = QStringLiteral("Filtrer par chemin");
        // The tooltip of "Arrêter".
        QString stopHelp = QStringLiteral("Interrompre le scan (garde les résultats déjà trouvés)");
        QString exportName;       // the CSV file's name without ".csv"
        QString scanningMessage;  // while the scan has listed nothing yet
        QString welcomeIcon;
        QString welcomeTitle;
        QString welcomeMessage;
        QString welcomeHint;
    };

    // Where a control of the tool's own goes in the toolbar: before "Choisir un dossier", after
    // "Arrêter" (and the controls put there before it), or after the flexible space, before
    // "Exporter".
    enum class ToolbarPlace { beforeChoose, afterStop, beforeExport };

    // `tickable` is the list the ticks are taken from: "Tout sélectionner" ticks it, the trash asks
    // to delete its ticked entries.
    template <class Model>
    ListToolFrame(Model& model, Texts texts, ListToolSelection::Shown tickable, QWidget* parent)
        : ListToolFrame(bind(model, std::move(tickable)), std::move(texts), parent) {
        connect(&model, &Model::stateChanged, this, &ToolPage::requestSync);
        connect(&model, &Model::statusMessageChanged, this, &ToolPage::requestSync);
        connect(&model, &Model::searchTextChanged, this, &ToolPage::requestSync);
        connect(&model, &Model::deletionProgressChanged, this,
                [this, &model] { setDeletionProgress(model.deletionProgress()); });
    }

    // The ticks, the sort order, the confirmation and the selection bar; view state, which starts
    // afresh each time the view is built.
    ListToolSelection& listSelection() const { return *listSelection_; }
    SelectionSet& selection() const { return listSelection_->selection(); }
    DeleteConfirmation& confirmation() const { return listSelection_->confirmation(); }
    // The ticked entries of the tickable list, in its order.
    std::vector<Entry> selectedEntries() const { return listSelection_->selectedEntries(); }

    // The widget of the location row (the frame takes it), and whether the row shows.
    void setLocationRow(QWidget* location);
    void setLocationRowVisible(bool visible);

    // The widget of the progress row (the frame takes it), and whether the row shows.
    void setProgress(QWidget* progress);
    void setProgressVisible(bool visible);
    bool isProgressVisible() const;

    // Shows the banner with `message`, and its "Annuler" link only with `onUndo`; hides it for
    // no message. A failure of the view's own (a failed export, a reveal no file manager took)
    // shows before the message until the message changes or an export succeeds.
    void setStatus(const std::optional<QString>& message, StatusBanner::Undo onUndo = {});
    // While the model's deletion or undo runs on: the banner shows how far it got ("Mise à la
    // corbeille… 1200 sur 3000") in place of the last message, without "Annuler". Nothing: the
    // banner is the last message's again. Called for every new count (the banner alone changes)
    // and from syncFrame(); the start and the end of a batch ask for a sync.
    void setDeletionProgress(const std::optional<DeletionBatch::Progress>& progress);
    static QString progressText(const DeletionBatch::Progress& progress);
    StatusBanner* statusBanner() const { return banner_; }
    bool isStatusVisible() const;

    // Tells a failure in the banner (the app's only dialog is the deletion confirmation): those of
    // the export, and those the platform posts while the frame is on screen.
    void reportFailure(const QString& message);

    // The notice row's widget (the frame takes it), and whether the row shows.
    void setNotice(QWidget* notice);
    void setNoticeVisible(bool visible);
    bool isNoticeVisible() const;

    // The selection row's widget (the frame takes it), and whether the row shows.
    void setSelectionBar(QWidget* bar);
    void setSelectionBarVisible(bool visible);
    bool isSelectionBarVisible() const;

    // Puts a content widget (the tool's list, its empty screen...) into the content area, hidden
    // until shown; the frame takes it. Give every content widget here as soon as it is made.
    void addContent(QWidget* widget);
    // Makes `widget` the one content shown, adding it first when needed.
    void showContent(QWidget* widget);
    QWidget* currentContent() const;
    // The "Erreur" screen with `message` verbatim, as the content.
    void showError(const QString& message);
    ContentUnavailableView* errorView() const { return error_; }

protected:
    // A control of the tool's own in the toolbar; Tab reaches the toolbar in the order it shows. A
    // ToolbarButton shows its symbol only in a narrow row after the shared buttons do.
    void addToolbarControl(QWidget* control, ToolbarPlace place = ToolbarPlace::afterStop);
    ExportButton* exportButton() const { return export_; }

    // The content shown while the scan has listed nothing, in place of the ScanningView.
    void setScanningContent(QWidget* scanning);

    // The folder picker; its answer clears the ticks, then goes to the model.
    void chooseFolder();

    // The shared parts, brought in line with the model: "Choisir un dossier" (disabled while
    // scanning), "Arrêter" (shown while scanning), the banner of the last deletion with its
    // "Annuler" while the model can undo, and a running deletion's progress.
    void syncFrame();
    // "Exporter" and the count shown, with this text, or both hidden for none.
    void setCount(const std::optional<QString>& text);
    // The content of a list tool's state: the welcome screen while idle, the "Erreur" screen, the
    // scanning content while the scan has `listed` nothing yet. False, showing nothing, where the
    // tool's list is to show.
    bool showStateContent(const ToolState& state, bool listed);

    void changeEvent(QEvent* event) override;

private:
    // What the frame asks of the tool's model.
    struct Binding {
        std::function<const ToolState&()> state;
        std::function<void(const FolderChoice&)> handleImport;
        std::function<void(const FilePath&)> open;
        std::function<void()> cancelScan;
        QString searchText;
        std::function<void(const QString&)> setSearchText;
        std::function<const std::optional<QString>&()> statusMessage;
        std::function<bool()> canUndo;
        std::function<void()> undoDeletion;
        std::function<const std::optional<DeletionBatch::Progress>&()> deletionProgress;
        ListToolSelection::Shown tickable;
        DeleteConfirmation::Perform deleteSelected;
        std::function<bool()> isDeleting;
    };
    template <class Model>
    static Binding bind(Model& model, ListToolSelection::Shown tickable) {
        return {
            [&model]() -> const ToolState& { return model.state(); },
            [&model](const FolderChoice& choice) { model.handleImport(choice); },
            [&model](const FilePath& folder) { model.open(folder); },
            [&model] { model.cancelScan(); },
            model.searchText(),
            [&model](const QString& text) { model.setSearchText(text); },
            [&model]() -> const std::optional<QString>& { return model.statusMessage(); },
            [&model] { return model.canUndo(); },
            [&model] { model.undoDeletion(); },
            [&model]() -> const std::optional<DeletionBatch::Progress>& { return model.deletionProgress(); },
            std::move(tickable),
            [&model](const std::unordered_set<FilePath>& urls, bool permanently) {
                model.deleteSelected(urls, permanently);
            },
            [&model] { return model.isDeleting(); }};
    }

    ListToolFrame(Binding binding, Texts texts, QWidget* parent);

    struct Row {
        QWidget* divider = nullptr;
        QWidget* holder = nullptr;
    };
    Row addRow();
    static void setRowVisible(const Row& row, bool visible);
    static void place(const Row& row, QWidget* widget);
    void makeToolbar(const Texts& texts);
    void orderToolbarFocus();
    void showBanner();

    Binding model_;
    QWidget* toolbarHolder_;
    ToolbarLayout* toolbar_;
    ToolbarButton* choose_;
    ToolbarButton* stop_;
    // The last control put after "Arrêter", after which the next one goes.
    QWidget* lastAfterStop_;
    ExportButton* export_;
    ElidedLabel* count_;
    ListToolSelection* listSelection_;
    Row location_;
    Row progress_;
    Row bannerRow_;
    Row notice_;
    Row selection_;
    StatusBanner* banner_;
    StatusBanner::Undo undo_;
    std::optional<DeletionBatch::Progress> deletion_;
    QStackedWidget* content_;
    ToolWelcome* welcome_;
    QWidget* scanning_;
    ContentUnavailableView* error_ = nullptr;
    // The model's message last shown, and the failed export told over it.
    std::optional<QString> modelMessage_;
    std::optional<QString> failure_;
    std::optional<QString> failedOver_;
};

}  // namespace quillmere
