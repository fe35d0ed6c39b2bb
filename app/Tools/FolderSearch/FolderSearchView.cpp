/*
 * Puts the two-form progress row and the table of found folders into the list-tool screen, and
 * passes the model's figures to the row at each sync(). The table works on the selection and sort
 * order of listSelection().
 */
#include "app/Tools/FolderSearch/FolderSearchView.h"

#include "app/Tools/FolderSearch/FolderSearchProgress.h"
#include "app/Tools/FolderSearch/FolderSearchViewModel.h"

namespace quillmere {

FolderSearchView::FolderSearchView(FolderSearchViewModel& model, Texts texts,
                                   FoundFolderTable::Options tableOptions, EntryActions actions,
                                   QWidget* parent)
    : ListToolView(model, texts, parent), model_(model) {
    progress_ = new FolderSearchProgress(texts.foundNoun, this);
    progress_->setObjectName(QStringLiteral("searchProgress"));
    setProgress(progress_);

    // Must come before actions is moved into the table; it replaces a deletion handler the caller
    // may have set.
    actions.onDelete = [this](const Entry& entry) { listSelection().requestDeletion(entry); };
    table_ = new FoundFolderTable(std::move(tableOptions), listSelection().selection(),
                                  listSelection().sortOrder(), std::move(actions));
    table_->setObjectName(QStringLiteral("foundFolderTable"));
    table_->setAccessibleName(texts.title);
    setTable(table_);
}

void FolderSearchView::sync() {
    ListToolView::sync();
    // Outside a scan nothing is passed on, so the row keeps its last figures.
    if (model_.state().isScanning()) {
        progress_->setProgress(model_.isDiscovering(), model_.scanTotal(), model_.scanCompleted(),
                               model_.scanFraction());
    }
}

}  // namespace quillmere
