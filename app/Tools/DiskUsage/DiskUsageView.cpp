#include "app/Tools/DiskUsage/DiskUsageView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

#include <unordered_set>

#include "app/Breadcrumb.h"
#include "app/Colors.h"
#include "app/ElidedLabel.h"
#include "app/EntryTable.h"
#include "app/ExportButton.h"
#include "app/ListToolSelection.h"
#include "app/RecentFolders.h"
#include "app/ScanProgressBar.h"
#include "app/ScanningView.h"
#include "app/SelectionSet.h"
#include "app/Settings.h"
#include "app/SymbolIcon.h"
#include "app/ToolWelcome.h"
#include "app/Tools/DiskUsage/CompactButton.h"
#include "app/Tools/DiskUsage/DisplayModePicker.h"
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"
#include "app/TreemapView.h"
#include "app/Typography.h"
#include "core/SizeFormatter.h"

namespace quillmere {

namespace {

// A toolbar button that keeps only its symbol when the window is too narrow for the whole row.
CompactButton* toolbarButton(const char* symbol, const QString& text, const char* objectName,
                             QWidget* parent) {
    auto* button = new CompactButton(SymbolIcon::icon(symbol), text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

}  // namespace

QString DiskUsageView::countText(std::size_t count, int64_t totalSize) {
    return QStringLiteral("%1 éléments · %2")
        .arg(qulonglong(count))
        .arg(QString::fromStdString(SizeFormatter::string(totalSize)));
}

DiskUsageView::DiskUsageView(FolderNavigatorViewModel& model, QWidget* parent)
    : ListToolFrame(parent), model_(model), useTreemap_(Settings::diskUsageTreemap()) {
    setTitle(QStringLiteral("Espace disque"));
    setSearchPrompt(QStringLiteral("Filtrer par nom"));
    setSearchText(model_.searchText());
    connect(this, &ToolPage::searchTextChanged, &model_, &FolderNavigatorViewModel::setSearchText);

    const auto requestDeletion = [this](const Entry& entry) { ticks_->requestDeletion(entry); };
    const auto activate = [this](const Entry& entry) { model_.activate(entry); };

    back_ = toolbarButton("chevron.left", QStringLiteral("Retour"), "backButton", this);
    back_->setToolTip(QStringLiteral("Revenir au dossier précédent"));
    connect(back_, &QPushButton::clicked, &model_, &FolderNavigatorViewModel::goBack);

    choose_ =
        toolbarButton("folder.badge.plus", QStringLiteral("Choisir un dossier"), "chooseFolderButton", this);
    connect(choose_, &QPushButton::clicked, this, &DiskUsageView::chooseFolder);

    stop_ = toolbarButton("stop.circle", QStringLiteral("Arrêter"), "stopButton", this);
    stop_->setToolTip(QStringLiteral("Interrompre le scan (garde les résultats déjà trouvés)"));
    connect(stop_, &QPushButton::clicked, &model_, &FolderNavigatorViewModel::cancelScan);

    refresh_ = toolbarButton("arrow.clockwise", QStringLiteral("Rafraîchir"), "refreshButton", this);
    refresh_->setToolTip(QStringLiteral("Recalculer les tailles (ignore le cache)"));
    connect(refresh_, &QPushButton::clicked, &model_, &FolderNavigatorViewModel::refreshCurrent);

    mode_ = new DisplayModePicker(this);
    mode_->setTreemap(useTreemap_);
    connect(mode_, &DisplayModePicker::chosen, this, &DiskUsageView::setUseTreemap);

    export_ = new ExportButton({}, QStringLiteral("espace-disque"), this);
    export_->setObjectName(QStringLiteral("exportButton"));
    reportFailuresOf(export_);
    // The one element of the row that gives way in a narrow window.
    count_ = new ElidedLabel(QString(), this);
    count_->setFont(Typography::monospacedDigits(Typography::font(TextStyle::Body)));
    count_->setObjectName(QStringLiteral("countLabel"));
    Typography::setTextColor(count_, Colors::secondary(palette()));
    export_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    QHBoxLayout* bar = toolbar();
    for (QWidget* control : std::initializer_list<QWidget*>{back_, choose_, stop_, refresh_}) {
        bar->addWidget(control, 0, Qt::AlignVCenter);
    }
    bar->addStretch(1);
    bar->addWidget(mode_, 0, Qt::AlignVCenter);
    bar->addWidget(export_, 0, Qt::AlignVCenter);
    bar->addWidget(count_, 1, Qt::AlignVCenter);

    breadcrumb_ = new Breadcrumb(
        {}, [this](const FilePath& url) { model_.navigateViaBreadcrumb(url); }, this);
    breadcrumb_->setObjectName(QStringLiteral("breadcrumb"));
    setLocationRow(breadcrumb_);

    progress_ = new ScanProgressBar(0, 0, 0, this);
    progress_->setObjectName(QStringLiteral("scanProgressBar"));
    setProgress(progress_);

    ticks_ = new ListToolSelection(
        this, [this] { return model_.filteredEntries(); },
        [this](const std::unordered_set<FilePath>& urls, bool permanently) {
            model_.deleteSelected(urls, permanently);
        });
    ticks_->setCanDelete([this] { return !model_.isDeleting(); });

    welcome_ = new ToolWelcome(
        QStringLiteral("internaldrive"), QStringLiteral("Explorez votre espace disque"),
        QStringLiteral("Choisissez un dossier pour voir, niveau par niveau, ce qui occupe le plus de place. "
                       "Double-cliquez sur un dossier pour y entrer."),
        QStringLiteral("Astuce : cochez des éléments pour les supprimer d'un coup."),
        QStringLiteral("Choisir un dossier"), [this] { chooseFolder(); }, Colors::accent(palette()),
        RecentFolders::shared().urls(), [this](const FilePath& folder) { model_.open(folder); }, this);
    welcome_->setObjectName(QStringLiteral("welcome"));
    scanning_ = new ScanningView(QStringLiteral("Analyse en cours…"), this);
    scanning_->setObjectName(QStringLiteral("scanningView"));
    table_ = new EntryTable(ticks_->sortOrder(), QStringLiteral("Nom"), true, ticks_->selection(), activate,
                            requestDeletion, this);
    table_->setObjectName(QStringLiteral("entryTable"));
    table_->setCanDelete([this] { return ticks_->canDelete(); });
    table_->setAccessibleName(QStringLiteral("Espace disque"));
    treemap_ = new TreemapView({}, activate, requestDeletion, maxTreemapTiles, this);
    treemap_->setObjectName(QStringLiteral("treemap"));
    treemap_->setCanDelete([this] { return ticks_->canDelete(); });
    treemap_->setAccessibleName(QStringLiteral("Treemap"));
    for (QWidget* content : std::initializer_list<QWidget*>{welcome_, scanning_, table_, treemap_})
        addContent(content);

    for (auto signal :
         {&FolderNavigatorViewModel::stateChanged, &FolderNavigatorViewModel::entriesChanged,
          &FolderNavigatorViewModel::rootURLChanged, &FolderNavigatorViewModel::currentURLChanged,
          &FolderNavigatorViewModel::scanCompletedChanged, &FolderNavigatorViewModel::scanTotalChanged,
          &FolderNavigatorViewModel::statusMessageChanged, &FolderNavigatorViewModel::undoableChanged,
          &FolderNavigatorViewModel::searchTextChanged, &FolderNavigatorViewModel::historyChanged}) {
        connect(&model_, signal, this, &ListToolFrame::requestSync);
    }
    connect(&model_, &FolderNavigatorViewModel::deletionProgressChanged, this,
            [this] { setDeletionProgress(model_.deletionProgress()); });
    syncNow();
}

void DiskUsageView::resizeEvent(QResizeEvent* event) {
    ListToolFrame::resizeEvent(event);
    fitToolbar();
}

// With every button's text the row may not fit a narrow window: the buttons then show their
// symbols alone. The count, which shortens itself, is counted at its smallest.
void DiskUsageView::fitToolbar() {
    const std::initializer_list<CompactButton*> buttons{back_, choose_, stop_, refresh_};
    QHBoxLayout* bar = toolbar();
    int needed = bar->contentsMargins().left() + bar->contentsMargins().right();
    int shown = 0;
    for (CompactButton* button : buttons) {
        if (button->isHidden()) continue;
        needed += button->fullWidth();
        ++shown;
    }
    for (QWidget* other : std::initializer_list<QWidget*>{mode_, export_}) {
        if (other->isHidden()) continue;
        needed += other->sizeHint().width();
        ++shown;
    }
    if (!count_->isHidden()) {
        needed += count_->minimumSizeHint().width();
        ++shown;
    }
    needed += bar->spacing() * shown;  // between them and around the flexible space
    const bool compact = width() < needed;
    for (CompactButton* button : buttons) button->setCompact(compact);
}

void DiskUsageView::changeEvent(QEvent* event) {
    ListToolFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        Typography::setTextColor(count_, Colors::secondary(palette()));
}

SelectionSet& DiskUsageView::selection() const { return ticks_->selection(); }

DeleteConfirmation& DiskUsageView::confirmation() const { return ticks_->confirmation(); }

void DiskUsageView::chooseFolder() {
    ticks_->chooseFolder([this](const FolderChoice& choice) { model_.handleImport(choice); });
}

void DiskUsageView::setUseTreemap(bool treemap) {
    Settings::setDiskUsageTreemap(treemap);
    if (treemap == useTreemap_) return;
    useTreemap_ = treemap;
    requestSync();
}

std::vector<Entry> DiskUsageView::selectedEntries() const { return ticks_->selectedEntries(); }

// The export button keeps its own copy of the list shown. For a folder of 100,000 children that
// copy is made on a turn of its own, not on the one that fills the table.
void DiskUsageView::scheduleExportUpdate() {
    if (exportUpdatePending_) return;
    exportUpdatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        exportUpdatePending_ = false;
        if (!model_.state().isLoaded()) return;
        std::vector<Entry> shown = model_.filteredEntries();
        if (export_->entries() != shown) export_->setEntries(std::move(shown));
    });
}

void DiskUsageView::sync() {
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    const bool loaded = state.isLoaded();
    // Without a filter the model's own list is shown: a folder of 100,000 children is not copied
    // once more on every turn.
    const bool filtering = !model_.searchText().isEmpty();
    const std::vector<Entry> filtered = filtering ? model_.filteredEntries() : std::vector<Entry>{};
    const std::vector<Entry>& shown = filtering ? filtered : model_.entries();

    back_->setEnabled(model_.canGoBack());
    choose_->setEnabled(!scanning);
    stop_->setVisible(scanning);
    refresh_->setEnabled(model_.currentURL().has_value() && !scanning);
    mode_->setVisible(loaded);
    mode_->setTreemap(useTreemap_);
    export_->setVisible(loaded);
    count_->setVisible(loaded);
    if (loaded) {
        if (export_->entries() != shown) scheduleExportUpdate();
        const QString count = countText(model_.entries().size(), model_.currentTotalSize());
        count_->setText(count);
        count_->setAccessibleName(count);  // painted text: screen readers need it spelled out
        count_->setToolTip(count);         // the whole text when a narrow window shortens it
    }

    std::vector<BreadcrumbItem> crumbs = model_.breadcrumb();
    setLocationRowVisible(!crumbs.empty());
    if (breadcrumb_->items() != crumbs) breadcrumb_->setItems(std::move(crumbs));

    const bool showsProgress = scanning && model_.scanTotal() >= 1;
    setProgressVisible(showsProgress);
    if (showsProgress)
        progress_->setProgress(model_.scanFraction(), model_.scanCompleted(), model_.scanTotal());

    setStatus(model_.statusMessage(), model_.undoable().has_value(), [this] { model_.undoDeletion(); });
    setDeletionProgress(model_.deletionProgress());
    ticks_->syncBar(!useTreemap_ && (scanning || loaded), shown);
    fitToolbar();  // the buttons shown changed, and so did the room they need

    if (showStateContent(state, !model_.entries().empty(), welcome_, scanning_)) return;
    if (useTreemap_) {
        treemap_->setEntries(shown);
        showContent(treemap_);
    } else {
        if (table_->entries() != shown) table_->setEntries(shown);
        showContent(table_);
    }
}

}  // namespace quillmere
