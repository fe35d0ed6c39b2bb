#include "app/ListTool/FolderOpener.h"

#include "app/Platform/Platform.h"
#include "app/RecentFolders.h"

namespace quillmere {

FolderOpener::FolderOpener(Failed failed, Opened opened, EmptyPick emptyPick)
    : failed_(std::move(failed)), opened_(std::move(opened)), emptyPick_(emptyPick) {}

void FolderOpener::handleImport(const FolderChoice& choice) {
    if (choice.folders.empty() && !choice.error && emptyPick_ == EmptyPick::changesNothing) return;
    if (const std::optional<QString> failure = choice.failure()) {
        failed_(*failure);
        return;
    }
    open(choice.folders.front());
}

void FolderOpener::open(const FilePath& folder) {
    // The previous folder's access ends before the new one starts, also for the same folder.
    scopedRoot_.reset();
    scopedRoot_.emplace(folder);
    if (!scopedRoot_->isActive()) scopedRoot_.reset();  // a refused access still opens the folder
    rootURL_ = folder;
    RecentFolders::shared().add(folder);
    opened_(folder);
}

std::shared_ptr<FolderAccessScope> FolderOpener::batchAccess() const {
    if (scopedRoot_ || !rootURL_) return nullptr;
    return std::make_shared<FolderAccessScope>(*rootURL_);
}

}  // namespace quillmere
