#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "app/ListTool/DeletionBatch.h"
#include "app/ListTool/FolderOpener.h"
#include "app/ListTool/ScanDeletions.h"
#include "app/ListTool/StreamReceiver.h"
#include "app/ListTool/ToolState.h"
#include "app/Platform/Platform.h"
#include "core/DuplicateFinder.h"
#include "core/DuplicateGroup.h"
#include "core/Entry.h"
#include "core/FilePath.h"
#include "core/FileRemover.h"

namespace quillmere {

// The model of the duplicate finder: the folder searched, the smallest size looked at, the groups
// of identical files the last search found and what the user removed from them. It lives on the
// main thread; its search runs in the core and arrives as snapshots, the groups all at once at the
// end. Deletions go through FileRemover directly, and the undo record is the list of groups as it
// was before the deletion.
//
// Before anything is removed, every copy is checked against what the search saw (device, inode,
// size and modification time), and so is a copy that stays: a file changed since the search, or a
// copy whose group would keep no intact copy (outside a trash, when the group has one outside), is
// left in place and counted as a failure. Only a group whose every copy is asked for may lose them
// all (DuplicateCopyCheck).
//
// A deletion (the check included) or an undo is one DeletionBatch: it ends at once, or runs on off
// the main thread while deletionProgress() tells how far it got, and no other is taken meanwhile.
class DuplicatesViewModel : public QObject {
    Q_OBJECT
public:
    using State = ToolState;

    struct SizeOption {
        QString label;
        int64_t bytes;
    };

    using StreamSource =
        std::function<Stream<DuplicateFinder::DuplicateProgress>(const FilePath& under, int64_t minimumSize)>;

    explicit DuplicatesViewModel(QObject* parent = nullptr);
    ~DuplicatesViewModel() override;

    // "≥ 1 Mo" … "≥ 1 Go", in binary megabytes.
    static const std::vector<SizeOption>& sizeOptions();

    const State& state() const { return state_; }
    const std::vector<DuplicateGroup>& groups() const { return groups_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    int64_t scanned() const { return scanned_; }
    bool isHashing() const { return isHashing_; }
    bool truncated() const { return truncated_; }
    const QString& searchText() const { return searchText_; }
    int64_t minimumSize() const { return minimumSize_; }

    bool canUndo() const { return undoSnapshot_.has_value(); }
    // While a deletion or an undo runs on: how far it got. Nothing else can be deleted meanwhile.
    const std::optional<DeletionBatch::Progress>& deletionProgress() const { return batch_->progress(); }
    bool isDeleting() const { return batch_->isRunning(); }
    // Every copy of every group, group after group.
    std::vector<Entry> allEntries() const;
    // Over all groups, whatever the search text.
    int64_t totalWasted() const;
    // The groups with at least one copy whose path holds the search text (case-insensitive,
    // untrimmed), each with all its copies.
    std::vector<DuplicateGroup> filteredGroups() const;
    // Every copy but the kept one of each shown group.
    std::unordered_set<FilePath> redundantURLs() const;
    // The copy that keeping one per group keeps: the first by path that lies outside a trash, so
    // that a trashed copy never stands in for a real one; the first when all are trashed. The
    // group has at least one copy.
    static const Entry& keptCopy(const DuplicateGroup& group);

    void handleImport(const FolderChoice& choice);
    void open(const FilePath& folder);
    void cancelScan();
    void setSearchText(const QString& text);
    // Saves a new size and searches the open folder again; the current size changes nothing.
    void setMinimumSize(int64_t bytes);

    // Removes the copies whose path is in `urls` that pass the check, each only if it is still the
    // file the search saw, reached from the searched folder without following a link below it. A
    // deletion in which nothing could be removed keeps the earlier undo. Ignored while another
    // deletion or undo runs.
    void deleteSelected(const std::unordered_set<FilePath>& urls, bool permanently);
    // Ignored while a deletion runs.
    void undoDeletion();

    // Where searches come from; the core's search unless a test replaces it.
    void setStreamSource(StreamSource source) { streamSource_ = std::move(source); }

signals:
    void stateChanged();
    void groupsChanged();
    void statusMessageChanged();
    void scannedChanged();
    void isHashingChanged();
    void truncatedChanged();
    void searchTextChanged();
    void minimumSizeChanged();
    void canUndoChanged();
    void deletionProgressChanged();

private:
    struct UndoSnapshot {
        std::vector<DuplicateGroup> groups;
        std::vector<FileRemover::TrashedItem> trashed;
    };

    // The positions in `groups` of the groups the search text lets through.
    std::vector<std::size_t> shownGroupIndices() const;
    void scan();
    void apply(DuplicateFinder::DuplicateProgress progress);
    void finishScan();
    void finishDeletion(std::vector<DuplicateGroup> previous, const std::vector<Entry>& targets,
                        FileRemover::RemovalResult result, bool permanently, uint64_t search);
    void finishRestore(UndoSnapshot snapshot, const FileRemover::RemovalResult& result, uint64_t search);

    void setState(State state);
    void setGroups(std::vector<DuplicateGroup> groups);
    void setStatusMessage(std::optional<QString> message);
    void setScanned(int64_t scanned);
    void setHashing(bool hashing);
    void setTruncated(bool truncated);
    void setUndoSnapshot(std::optional<UndoSnapshot> snapshot);

    State state_ = State::idle();
    std::vector<DuplicateGroup> groups_;
    std::optional<QString> statusMessage_;
    int64_t scanned_ = 0;
    bool isHashing_ = false;
    bool truncated_ = false;
    QString searchText_;
    int64_t minimumSize_;
    FolderOpener opener_;
    std::unique_ptr<StreamReceiver<DuplicateFinder::DuplicateProgress>> scanTask_;
    std::optional<UndoSnapshot> undoSnapshot_;
    // Counts the searches started, so a batch that ends under a newer search leaves its groups
    // alone; and what was removed while the current search runs, kept out of its groups.
    uint64_t searchNumber_ = 0;
    ScanDeletions deletions_;

    // The lower-cased path of every copy, group after group, made at the first filtering of a list
    // of groups so the filter does not rebuild thousands of texts on each read.
    mutable std::vector<QString> lowerPaths_;
    StreamSource streamSource_;
    DeletionBatch* batch_;  // a child: destroyed last, after the members above
};

}  // namespace quillmere
