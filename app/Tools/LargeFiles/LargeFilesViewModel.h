#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "app/DeletionFlow.h"
#include "app/FolderAccessScope.h"
#include "app/ScanDeletions.h"
#include "app/StreamReceiver.h"
#include "app/ToolState.h"
#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/FileScanner.h"
#include "core/Stream.h"

namespace quillmere {

struct FolderChoice;

// The model of "Gros fichiers": walks everything below a folder and keeps its N largest files,
// publishing the current top list while the walk runs; filters it by path, deletes ticked files
// and undoes the last move to the Trash.
//
// It is also the shape every list tool's model copies:
// - a QObject on the main thread, one change signal per property; setters go through
//   assignChanged(), so a signal means a real change (the undo record, which has no equality,
//   notifies on every assignment);
// - the scan is the `scan_` StreamReceiver: replacing or destroying it cancels the walk, and a
//   cancelled receiver never calls back, so only the newest walk ever changes the model;
// - the stream comes from a replaceable source (setStreamSource), the core by default, so tests
//   feed scripted snapshots;
// - the open folder's FolderAccessScope is held from its opening until another one is opened;
//   deletions run inside a temporary one when none is held;
// - what this model deleted while the current walk runs is kept in a ScanDeletions and taken out of
//   every later snapshot, so a trashed file does not come back with the walk; undo lets it back.
class LargeFilesViewModel : public QObject {
    Q_OBJECT
public:
    using StreamSource =
        std::function<Stream<FileScanner::ScanProgress>(const FilePath& under, int64_t limit)>;

    // The counts the view offers, in order.
    static std::span<const int64_t> limitOptions();

    // Starts idle, with the count stored under "lf.limit" (100 when none).
    explicit LargeFilesViewModel(QObject* parent = nullptr);

    // Replaces where walks come from; the next walk uses it.
    void setStreamSource(StreamSource source);

    const ToolState& state() const { return state_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int64_t scanCompleted() const { return scanCompleted_; }
    bool isDiscovering() const { return isDiscovering_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    const std::optional<UndoableDeletion>& undoable() const { return undoable_; }
    const QString& searchText() const { return searchText_; }
    int64_t limit() const { return limit_; }

    // The entries whose path, lower-cased, contains the search text lower-cased (not trimmed);
    // all of them for an empty search. In list order.
    std::vector<Entry> filteredEntries() const;
    // Over all entries, also those the filter hides.
    int64_t totalSize() const;

    void setSearchText(const QString& text);
    // Every assignment runs the observer; a different count is saved under "lf.limit" and walks
    // the open folder again.
    void setLimit(int64_t limit);

    // The folder picker's answer: an error or an empty pick becomes the error state, and nothing
    // else changes; otherwise the first folder opens.
    void handleImport(const FolderChoice& choice);
    // Takes access to the folder, adds it to the recent folders and walks it.
    void open(const FilePath& root);
    // Stops a running walk; what it found so far becomes the finished list.
    void cancelScan();
    // Deletes (for good, or to the Trash) the listed entries whose path is in `urls`.
    void deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently);
    // Puts the last move to the Trash back.
    void undoDeletion();

signals:
    void stateChanged();
    void entriesChanged();
    void scanCompletedChanged();
    void isDiscoveringChanged();
    void statusMessageChanged();
    void undoableChanged();
    void searchTextChanged();
    void limitChanged();

private:
    void scan();
    void apply(FileScanner::ScanProgress snapshot);
    void complete();
    void withScope(const std::function<void()>& body);

    void setState(ToolState state);
    void setEntries(std::vector<Entry> entries);
    void setScanCompleted(int64_t completed);
    void setIsDiscovering(bool discovering);
    void setStatusMessage(std::optional<QString> message);
    void setUndoable(std::optional<UndoableDeletion> undoable);

    ToolState state_;
    std::vector<Entry> entries_;
    int64_t scanCompleted_ = 0;
    bool isDiscovering_ = false;
    std::optional<QString> statusMessage_;
    std::optional<UndoableDeletion> undoable_;
    QString searchText_;
    int64_t limit_;
    std::optional<FilePath> rootURL_;
    std::optional<FolderAccessScope> scopedRoot_;
    StreamSource source_;
    ScanDeletions deletions_;
    std::unique_ptr<StreamReceiver<FileScanner::ScanProgress>> scan_;
};

}  // namespace quillmere
