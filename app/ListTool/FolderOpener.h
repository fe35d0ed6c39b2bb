#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/Platform/FolderAccessScope.h"
#include "core/FilePath.h"

namespace quillmere {

struct FolderChoice;

// How every tool that works on a folder opens it, composed into its model: the folder picker's
// answer, the folder's access (held from its opening until the next folder's), the recent folders,
// and the access a deletion takes for its length when the open folder's is not held. The model
// says what a failed pick shows and what opening a folder starts:
//
//     opener_([this](const QString& message) { setState(ToolState::error(message)); },
//             [this](const FilePath&) { setStatusMessage(std::nullopt); scan(); })
class FolderOpener {
public:
    using Failed = std::function<void(const QString& message)>;
    using Opened = std::function<void(const FilePath& folder)>;
    // What a pick with no folder in it does: the same as a failed one ("Aucun dossier
    // sélectionné."), or nothing, as a cancelled pick.
    enum class EmptyPick { fails, changesNothing };

    FolderOpener(Failed failed, Opened opened, EmptyPick emptyPick = EmptyPick::fails);

    // The picker's answer: a failure goes to `failed` and nothing else changes; otherwise the first
    // folder opens.
    void handleImport(const FolderChoice& choice);
    // Ends the previous folder's access, takes this one's, puts it first in the recent folders, then
    // hands it to `opened`.
    void open(const FilePath& folder);

    // The folder opened last; nothing before the first.
    const std::optional<FilePath>& rootURL() const { return rootURL_; }
    bool hasRoot() const { return rootURL_.has_value(); }
    // The folder's access for the length of one deletion or restore, when the open folder's is not
    // held; nothing when it is, or when no folder is open. The batch holds it on its own thread for
    // as long as the removal runs.
    std::shared_ptr<FolderAccessScope> batchAccess() const;

private:
    Failed failed_;
    Opened opened_;
    EmptyPick emptyPick_;
    std::optional<FilePath> rootURL_;
    std::optional<FolderAccessScope> scopedRoot_;
};

}  // namespace quillmere
