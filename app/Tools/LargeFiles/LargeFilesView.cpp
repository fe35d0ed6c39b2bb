/*
 * Builds the large-files screen on the list-tool view: the constructor creates a count picker, a
 * progress line and a table and hands them to the base. A pick goes to the model through
 * setLimit(); the model's limitChanged then requests a sync, which copies the limit and the scan
 * count back into the widgets. The model is held by reference and must outlive the view.
 */
#include "app/Tools/LargeFiles/LargeFilesView.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "app/EntryTable.h"
#include "app/ListTool/ListToolSelection.h"
#include "app/Platform/Platform.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "app/Tools/LargeFiles/ProgressLine.h"

namespace quillmere {

namespace {

ListToolView::Texts screenTexts() {
    ListToolView::Texts texts;
    texts.title = QStringLiteral("Gros fichiers");
    texts.exportName = QStringLiteral("gros-fichiers");
    texts.scanningMessage = QStringLiteral("Recherche des gros fichiers…");
    texts.welcomeIcon = QStringLiteral("doc.text.magnifyingglass");
    texts.welcomeTitle = QStringLiteral("Traquez les plus gros fichiers");
    texts.welcomeMessage = QStringLiteral(
        "Choisissez un dossier pour lister les fichiers les plus volumineux, où qu'ils se cachent dans "
        "l'arborescence.");
    texts.welcomeHint = QStringLiteral("Astuce : cochez plusieurs fichiers pour les supprimer en une fois.");
    texts.countFormat = QStringLiteral("%1 fichiers · %2");
    return texts;
}

}  // namespace

QString LargeFilesView::progressText(int64_t completed) {
    // The plain %1 marker applies no locale grouping, so 1204 appears as "1204".
    return QStringLiteral("Analyse en cours… %1 fichiers examinés").arg(qlonglong(completed));
}

LargeFilesView::LargeFilesView(LargeFilesViewModel& model, QWidget* parent)
    : ListToolView(model, screenTexts(), parent), model_(model) {
    limit_ = new QComboBox(this);
    limit_->setObjectName(QStringLiteral("limitPicker"));
    limit_->setAccessibleName(QStringLiteral("Nombre"));
    limit_->setToolTip(QStringLiteral("Nombre de fichiers les plus gros à afficher"));
    limit_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    limit_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fillLimitPicker();
    // activated, not currentIndexChanged: choosing the shown count again is an assignment too.
    connect(limit_, &QComboBox::activated, this,
            [this](int index) { model_.setLimit(limit_->itemData(index).toLongLong()); });
    addToolbarControl(limit_);

    // Starts at zero files, so the line has its text before the first sync of a running scan.
    progress_ = new ProgressLine(progressText(0), this);
    setProgress(progress_);

    // Deleting from a row goes through requestDeletion() of the shared list selection; the table's
    // callback deletes nothing itself.
    table_ = new EntryTable(
        listSelection().sortOrder(), QStringLiteral("Fichier"), false, listSelection().selection(),
        [](const Entry& entry) { Platform::current().reveal(entry.url); },
        [this](const Entry& entry) { listSelection().requestDeletion(entry); });
    table_->setObjectName(QStringLiteral("entryTable"));
    table_->setAccessibleName(QStringLiteral("Gros fichiers"));
    setTable(table_);

    connect(&model_, &LargeFilesViewModel::limitChanged, this, &ListToolFrame::requestSync);
    // Comes last, since sync() dereferences limit_ and progress_, which must exist by then.
    syncNow();
}

void LargeFilesView::fillLimitPicker() {
    for (const int64_t option : LargeFilesViewModel::limitOptions()) {
        // The item data holds the count as a qlonglong, the type sync() searches for and the
        // handler reads back; change them together.
        limit_->addItem(QStringLiteral("Top %1").arg(qlonglong(option)),
                        QVariant::fromValue(qlonglong(option)));
    }
}

void LargeFilesView::sync() {
    ListToolView::sync();
    {
        // A stored count that is not offered shows no current choice.
        const QSignalBlocker blocker(limit_);
        // For a limit of 75, findData() gives -1, and setting index -1 clears the choice.
        limit_->setCurrentIndex(limit_->findData(QVariant::fromValue(qlonglong(model_.limit()))));
    }
    if (model_.state().isScanning()) progress_->setText(progressText(model_.scanCompleted()));
}

}  // namespace quillmere
