/*
 * Fills the shared list-tool screen with what a folder search adds: a progress row and a table of
 * found folders. The constructor builds both and hands them to the base, then model changes come
 * back through sync(), which copies the scan's figures into the row.
 */
#include "app/FolderSearchView.h"

#include "app/FolderSearchProgress.h"
#include "app/FolderSearchViewModel.h"
#include "app/ListToolSelection.h"
#include "core/SizeFormatter.h"

namespace quillmere {

// The base is built before texts_, so it still reads `texts` whole ahead of the move. The count
// lambda reads texts_, so it may run only once the members exist.
FolderSearchView::FolderSearchView(FolderSearchViewModel& model, Texts texts,
                                   FoundFolderTable::Options tableOptions, EntryActions actions,
                                   QWidget* parent, ChooseButton chooseButton)
    : ListToolView(
          model, texts, [this](std::size_t count, int64_t totalSize) { return countText(count, totalSize); },
          parent, chooseButton),
      model_(model),
      texts_(std::move(texts)) {
    progress_ = new FolderSearchProgress(texts_.foundNoun, this);
    progress_->setObjectName(QStringLiteral("searchProgress"));
    setProgress(progress_);

    // Replaces any onDelete the caller set, and must come before `actions` is moved into the
    // table.
    actions.onDelete = [this](const Entry& entry) { ticks().requestDeletion(entry); };
    table_ = new FoundFolderTable(std::move(tableOptions), ticks().selection(), ticks().sortOrder(),
                                  std::move(actions));
    table_->setObjectName(QStringLiteral("foundFolderTable"));
    table_->setAccessibleName(texts_.title);
    setTable(table_);

    connect(&model_, &FolderSearchViewModel::scanTotalChanged, this, &ListToolFrame::requestSync);
}

// Each arg() fills the lowest marker left: "%1 trouvés · %2" with 12 becomes "12 trouvés · %2",
// then takes the size.
QString FolderSearchView::countText(std::size_t count, int64_t totalSize) const {
    return texts_.countFormat.arg(qulonglong(count))
        .arg(QString::fromStdString(SizeFormatter::string(totalSize)));
}

void FolderSearchView::sync() {
    ListToolView::sync();
    const bool scanning = model_.state().isScanning();
    setProgressVisible(scanning);
    if (scanning) {
        progress_->setProgress(model_.isDiscovering(), model_.scanTotal(), model_.scanCompleted(),
                               model_.scanFraction());
    }
}

}  // namespace quillmere
