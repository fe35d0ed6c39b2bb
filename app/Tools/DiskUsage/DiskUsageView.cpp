/*
 * Builds the disk usage screen once, then keeps it in step with its model. User actions go to the
 * model or the settings; the model's change signals ask for a sync, and sync() reads the state
 * again and pushes it into the widgets. Table and treemap both exist for the view's whole life,
 * but a sync fills only the one in use. The export button's copy of the list is compared during a
 * sync and replaced later, on a separate turn of the event loop.
 */
#include "app/Tools/DiskUsage/DiskUsageView.h"

#include <QPushButton>
#include <QTimer>

#include "app/Breadcrumb.h"
#include "app/EntryTable.h"
#include "app/ExportButton.h"
#include "app/ListTool/ShownEntries.h"
#include "app/ScanProgressBar.h"
#include "app/Settings.h"
#include "app/Style/SymbolIcon.h"
#include "app/Tools/DiskUsage/DisplayModePicker.h"
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"
#include "app/TreemapView.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/ToolbarButton.h"
#include "core/SizeFormatter.h"

namespace quillmere {

namespace {

ToolbarButton* toolbarButton(const char* symbol, const QString& text, const char* objectName,
                             QWidget* parent) {
    auto* button = new ToolbarButton(SymbolIcon::icon(symbol), text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

ListToolFrame::Texts screenTexts() {
    ListToolFrame::Texts texts;
    texts.title = QStringLiteral("Espace disque");
    texts.searchPrompt = QStringLiteral("Filtrer par nom");
    texts.exportName = QStringLiteral("espace-disque");
    texts.scanningMessage = QStringLiteral("Analyse en cours…");
    texts.welcomeIcon = QStringLiteral("internaldrive");
    texts.welcomeTitle = QStringLiteral("Explorez votre espace disque");
    texts.welcomeMessage = QStringLiteral(
        "Choisissez un dossier pour voir, niveau par niveau, ce qui occupe le plus de place. "
        "Double-cliquez sur un dossier pour y entrer.");
    texts.welcomeHint = QStringLiteral("Astuce : cochez des éléments pour les supprimer d'un coup.");
    return texts;
}

}  // namespace

// The cast settles on one arg() overload, since the type behind std::size_t differs between
// platforms.
QString DiskUsageView::countText(std::size_t count, int64_t totalSize) {
    return QStringLiteral("%1 éléments · %2")
        .arg(qulonglong(count))
        .arg(QString::fromStdString(SizeFormatter::string(totalSize)));
}

// The frame base is constructed before model_, so its list callback captures the parameter
// instead. View and callback both keep only a reference: the model has to outlive them.
DiskUsageView::DiskUsageView(FolderNavigatorViewModel& model, QWidget* parent)
    : ListToolFrame(
          model, screenTexts(), [&model] { return model.filteredEntries(); }, parent),
      model_(model),
      useTreemap_(Settings::diskUsageTreemap()) {
    const auto requestDeletion = [this](const Entry& entry) { listSelection().requestDeletion(entry); };
    const auto activate = [this](const Entry& entry) { model_.activate(entry); };

    back_ = toolbarButton("chevron.left", QStringLiteral("Retour"), "backButton", this);
    back_->setToolTip(QStringLiteral("Revenir au dossier précédent"));
    connect(back_, &QPushButton::clicked, &model_, &FolderNavigatorViewModel::goBack);
    addToolbarControl(back_, ToolbarPlace::beforeChoose);

    refresh_ = toolbarButton("arrow.clockwise", QStringLiteral("Rafraîchir"), "refreshButton", this);
    refresh_->setToolTip(QStringLiteral("Recalculer les tailles (ignore le cache)"));
    connect(refresh_, &QPushButton::clicked, &model_, &FolderNavigatorViewModel::refreshCurrent);
    addToolbarControl(refresh_);

    mode_ = new DisplayModePicker(this);
    // The picker starts on its table segment, so the stored mode is shown here. setTreemap()
    // reports nothing, so this does not write the setting back.
    mode_->setTreemap(useTreemap_);
    connect(mode_, &DisplayModePicker::chosen, this, &DiskUsageView::setUseTreemap);
    addToolbarControl(mode_, ToolbarPlace::beforeExport);

    breadcrumb_ = new Breadcrumb(
        {}, [this](const FilePath& url) { model_.navigateViaBreadcrumb(url); }, this);
    breadcrumb_->setObjectName(QStringLiteral("breadcrumb"));
    setLocationRow(breadcrumb_);

    progress_ = new ScanProgressBar(0, 0, 0, this);
    progress_->setObjectName(QStringLiteral("scanProgressBar"));
    setProgress(progress_);

    table_ = new EntryTable(listSelection().sortOrder(), QStringLiteral("Nom"), true,
                            listSelection().selection(), activate, requestDeletion, this);
    table_->setObjectName(QStringLiteral("entryTable"));
    table_->setCanDelete([this] { return listSelection().canDelete(); });
    table_->setAccessibleName(QStringLiteral("Espace disque"));
    treemap_ = new TreemapView({}, activate, requestDeletion, maxTreemapTiles, this);
    treemap_->setObjectName(QStringLiteral("treemap"));
    treemap_->setCanDelete([this] { return listSelection().canDelete(); });
    treemap_->setAccessibleName(QStringLiteral("Treemap"));
    // The element type is spelled out because the two pointers have different types and could not
    // be deduced as one list.
    for (QWidget* content : std::initializer_list<QWidget*>{table_, treemap_}) addContent(content);

    // The braced list compiles only while these signals share one signature; a signal with other
    // parameters needs its own connect().
    for (auto signal :
         {&FolderNavigatorViewModel::entriesChanged, &FolderNavigatorViewModel::rootURLChanged,
          &FolderNavigatorViewModel::currentURLChanged, &FolderNavigatorViewModel::scanCompletedChanged,
          &FolderNavigatorViewModel::scanTotalChanged, &FolderNavigatorViewModel::undoableChanged,
          &FolderNavigatorViewModel::historyChanged}) {
        connect(&model_, signal, this, &ToolPage::requestSync);
    }
    // The signals only tell of later changes, so the model's present state is read once here.
    syncNow();
}

// The setting is written even when this view's mode stays the same, because another view may have
// stored the other mode since. With this view on the table and "treemap" stored elsewhere,
// clicking the table segment again must still store false.
void DiskUsageView::setUseTreemap(bool treemap) {
    Settings::setDiskUsageTreemap(treemap);
    if (treemap == useTreemap_) return;
    useTreemap_ = treemap;
    requestSync();
}

// The export button keeps its own copy of the list shown. For a folder of 100,000 children that
// copy is made on a turn of its own, not on the one that fills the table.
void DiskUsageView::scheduleExportUpdate() {
    // Several syncs before the timer fires share one copy.
    if (exportUpdatePending_) return;
    exportUpdatePending_ = true;
    // With `this` as context, the call is dropped if the view is destroyed first. The list is read
    // when the timer fires, so it is the latest one; if another listing has begun by then, nothing
    // is copied. The flag is cleared before that early return, or no later update could be
    // scheduled.
    QTimer::singleShot(0, this, [this] {
        exportUpdatePending_ = false;
        if (!model_.state().isLoaded()) return;
        std::vector<Entry> shown = model_.filteredEntries();
        if (exportButton()->entries() != shown) exportButton()->setEntries(std::move(shown));
    });
}

void DiskUsageView::sync() {
    syncFrame();
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    const bool loaded = state.isLoaded();
    back_->setEnabled(model_.canGoBack());
    refresh_->setEnabled(model_.currentURL().has_value() && !scanning);
    mode_->setVisible(loaded);
    mode_->setTreemap(useTreemap_);

    ShownEntries listed(model_);
    const std::vector<Entry>& shown = listed.list();
    if (loaded) {
        if (exportButton()->entries() != shown) scheduleExportUpdate();
        // Count and size cover the whole folder, not the rows left by the search: with 120
        // children and 3 matches the text still says 120.
        setCount(countText(model_.entries().size(), model_.currentTotalSize()));
    } else {
        setCount(std::nullopt);
    }

    std::vector<BreadcrumbItem> crumbs = model_.breadcrumb();
    setLocationRowVisible(!crumbs.empty());
    if (breadcrumb_->items() != crumbs) breadcrumb_->setItems(std::move(crumbs));

    // The total is 0 until a snapshot brings one, and the bar stays hidden until then.
    const bool showsProgress = scanning && model_.scanTotal() >= 1;
    setProgressVisible(showsProgress);
    if (showsProgress)
        progress_->setProgress(model_.scanFraction(), model_.scanCompleted(), model_.scanTotal());

    listSelection().syncBar(!useTreemap_ && (scanning || loaded), shown);

    // The flag passed is about the unfiltered entries, so a search without matches is not
    // presented as an empty folder.
    if (showStateContent(state, !model_.entries().empty())) return;
    if (useTreemap_) {
        treemap_->setEntries(std::move(listed).take());
        showContent(treemap_);
    } else {
        // Syncs caused by the history or the progress counters leave the rows equal, and the table
        // is then not refilled. take() comes last because `shown` was obtained from `listed` and
        // is not read after it.
        if (table_->entries() != shown) table_->setEntries(std::move(listed).take());
        showContent(table_);
    }
}

}  // namespace quillmere
