#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "app/DeletionBatch.h"
#include "app/StatusBanner.h"
#include "app/ToolPage.h"
#include "app/ToolState.h"

class QHBoxLayout;
class QStackedWidget;

namespace quillmere {

class ContentUnavailableView;
class ExportButton;

// The screen every list tool lays out, top to bottom:
//
//     toolbar row       the tool's buttons, pickers and counts (toolbar(), spacing 8)
//     ── location       where the list is (the explorer's breadcrumb), for the tools that have one
//     ── progress       any widget the tool puts there, shown while its scan runs
//     ── banner         the StatusBanner of the last deletion, shown while the model has a message,
//                       or how far a deletion that runs on has got
//     ── notice         any widget the tool puts there (a warning about its results), when asked
//     ── selection bar  the shared SelectionBar or a tool's own bar, shown while the list is tickable
//     ──
//     content           welcome / scanning / table / error, one at a time, taking the rest
//
// Each optional row comes with the hairline above it. The tool's models notify through one signal
// per property; the view connects every one of them to requestSync(), and sync() then sets
// visibility, enabled states and texts in one pass per event-loop turn:
//
//     table_ = new EntryTable(...);            // no parent: the frame's content stack takes it
//     addContent(table_);                      // likewise welcome, scanning view
//     connect(&model, &FolderNavigatorViewModel::entriesChanged, this, &ListToolFrame::requestSync);
//     ...
//     void DiskUsageView::sync() {
//         setProgressVisible(model_.state().isScanning());
//         setStatus(model_.statusMessage(), model_.undoable().has_value(), [this] { ... });
//         if (!showStateContent(model_.state(), !model_.entries().empty(), welcome_, scanning_))
//             showContent(table_);
//     }
//
// ListToolView is this frame over a ListToolModel, with the parts those tools share.
//
// The models these views observe share one shape (see ListToolModel): a QObject on the main
// thread with one change signal per property, set through assignChanged(); the scan as a
// StreamReceiver member (replacing or destroying it cancels the scan); a replaceable stream source
// (setStreamSource) that defaults to the core, so tests feed scripted snapshots; the open folder's
// FolderAccessScope; and a ScanDeletions that every snapshot goes through.
class ListToolFrame : public ToolPage {
    Q_OBJECT
public:
    explicit ListToolFrame(QWidget* parent = nullptr);

    // The row the tool fills, left to right; it has no stretch of its own.
    QHBoxLayout* toolbar() const { return toolbar_; }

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
    // The banner of a model's last deletion: `message`, with "Annuler" running `undo` while
    // `undoable`.
    void setStatus(const std::optional<QString>& message, bool undoable, StatusBanner::Undo undo);
    // While the model's deletion or undo runs on: the banner shows how far it got ("Mise à la
    // corbeille… 1200 sur 3000") in place of the last message, without "Annuler". Nothing: the
    // banner is the last message's again. Called for every new count (the banner alone changes)
    // and from sync(); the start and the end of a batch ask for a sync.
    void setDeletionProgress(const std::optional<DeletionBatch::Progress>& progress);
    static QString progressText(const DeletionBatch::Progress& progress);
    StatusBanner* statusBanner() const { return banner_; }
    bool isStatusVisible() const;

    // Tells a failure in the banner (the app's only dialog is the deletion confirmation): those of
    // this export button, and those the platform posts while the frame is on screen.
    void reportFailure(const QString& message);
    void reportFailuresOf(ExportButton* button);

    // The notice row's widget (the frame takes it), and whether the row shows.
    void setNotice(QWidget* notice);
    void setNoticeVisible(bool visible);
    bool isNoticeVisible() const;

    // The selection row's widget (the frame takes it), and whether the row shows.
    void setSelectionBar(QWidget* bar);
    void setSelectionBarVisible(bool visible);
    bool isSelectionBarVisible() const;

    // Puts a content widget (welcome, scanning, table...) into the content area, hidden until
    // shown; the frame takes it. Give every content widget here as soon as it is made.
    void addContent(QWidget* widget);
    // Makes `widget` the one content shown, adding it first when needed.
    void showContent(QWidget* widget);
    QWidget* currentContent() const;
    // The "Erreur" screen with `message` verbatim, as the content.
    void showError(const QString& message);
    // The content of a list tool's state: `welcome` while idle, the "Erreur" screen, `scanning`
    // while the scan has `listed` nothing yet. False, showing nothing, where the list is to show.
    bool showStateContent(const ToolState& state, bool listed, QWidget* welcome, QWidget* scanning);
    ContentUnavailableView* errorView() const { return error_; }

private:
    struct Row {
        QWidget* divider = nullptr;
        QWidget* holder = nullptr;
    };
    Row addRow();
    static void setRowVisible(const Row& row, bool visible);
    static void place(const Row& row, QWidget* widget);
    void showBanner();

    QHBoxLayout* toolbar_;
    Row location_;
    Row progress_;
    Row bannerRow_;
    Row notice_;
    Row selection_;
    StatusBanner* banner_;
    std::optional<QString> message_;
    StatusBanner::Undo undo_;
    std::optional<DeletionBatch::Progress> deletion_;
    QStackedWidget* content_;
    ContentUnavailableView* error_ = nullptr;
    // The model's message last shown, and the failed export told over it.
    std::optional<QString> modelMessage_;
    std::optional<QString> failure_;
    std::optional<QString> failedOver_;
};

}  // namespace quillmere
