#include "app/Tools/NodeModules/NodeModulesView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <unordered_set>

#include "app/Colors.h"
#include "app/DeleteConfirmation.h"
#include "app/ElidedLabel.h"
#include "app/ElidingButton.h"
#include "app/EntrySortOrder.h"
#include "app/ExportButton.h"
#include "app/FolderSearchProgress.h"
#include "app/FoundFolderTable.h"
#include "app/Platform.h"
#include "app/RecentFolders.h"
#include "app/ScanningView.h"
#include "app/SelectionBar.h"
#include "app/SelectionSet.h"
#include "app/SymbolIcon.h"
#include "app/ToolWelcome.h"
#include "app/Tools/NodeModules/NodeModulesViewModel.h"
#include "app/Typography.h"
#include "core/SizeFormatter.h"

namespace quillmere {

namespace {

int64_t sizeOf(const std::vector<Entry>& entries) {
    int64_t total = 0;
    for (const Entry& entry : entries) total += entry.sizeBytes;
    return total;
}

QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

}  // namespace

QString NodeModulesView::label(AgeThreshold threshold) {
    switch (threshold.value()) {
        case AgeThreshold::oneWeek:
            return QStringLiteral("1 semaine");
        case AgeThreshold::oneMonth:
            return QStringLiteral("1 mois");
        case AgeThreshold::threeMonths:
            return QStringLiteral("3 mois");
        case AgeThreshold::sixMonths:
            return QStringLiteral("6 mois");
        case AgeThreshold::oneYear:
            return QStringLiteral("1 an");
    }
    return {};
}

QString NodeModulesView::countText(std::size_t count, int64_t totalSize) {
    return QStringLiteral("%1 trouvés · %2").arg(QString::number(qulonglong(count)), sizeText(totalSize));
}

QString NodeModulesView::oldFoldersText(std::size_t count, int64_t totalSize) {
    return QStringLiteral("Supprimer anciens (%1 · %2)")
        .arg(QString::number(qulonglong(count)), sizeText(totalSize));
}

NodeModulesView::NodeModulesView(NodeModulesViewModel& model, QWidget* parent)
    : ListToolFrame(parent), model_(model) {
    setTitle(QStringLiteral("node_modules"));
    setSearchPrompt(QStringLiteral("Filtrer par chemin"));
    setSearchText(model_.searchText());
    connect(this, &ToolPage::searchTextChanged, &model_, &NodeModulesViewModel::setSearchText);

    selection_ = new SelectionSet(this);
    sortOrder_ = new EntrySortOrder(EntrySortOrder::largestFirst(), this);
    confirmation_ =
        new DeleteConfirmation(this, [this](const std::unordered_set<FilePath>& urls, bool permanently) {
            model_.deleteSelected(urls, permanently);
            selection_->clear();
        });

    // The toolbar holds more than the narrowest window has room for: the count and the buttons
    // give way (fitToolbar) before the window would have to grow.
    choose_ =
        new ElidingButton(SymbolIcon::icon("folder.badge.plus"), QStringLiteral("Choisir un dossier"), this);
    choose_->setObjectName(QStringLiteral("chooseFolderButton"));
    connect(choose_, &QPushButton::clicked, this, &NodeModulesView::chooseFolder);

    stop_ = new QPushButton(SymbolIcon::icon("stop.circle"), QStringLiteral("Arrêter"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setToolTip(QStringLiteral("Interrompre le scan (garde les résultats déjà trouvés)"));
    connect(stop_, &QPushButton::clicked, &model_, &NodeModulesViewModel::cancelScan);

    thresholdTitle_ = new QLabel(QStringLiteral("Ancien après"), this);
    threshold_ = new QComboBox(this);
    threshold_->setObjectName(QStringLiteral("thresholdPicker"));
    threshold_->setAccessibleName(QStringLiteral("Ancien après"));
    threshold_->setToolTip(
        QStringLiteral("Au-delà de cette ancienneté, un node_modules est marqué « ancien »"));
    threshold_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    threshold_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    thresholdTitle_->setBuddy(threshold_);
    for (const AgeThreshold threshold : AgeThreshold::allCases()) threshold_->addItem(label(threshold));
    // activated, not currentIndexChanged: choosing the shown age again is an assignment too.
    connect(threshold_, &QComboBox::activated, this,
            [this](int index) { model_.setThreshold(AgeThreshold::allCases()[std::size_t(index)]); });

    deleteOld_ = new ElidingButton(SymbolIcon::icon("clock.badge.xmark"), QString(), this);
    deleteOld_->setObjectName(QStringLiteral("deleteOldButton"));
    deleteOld_->setToolTip(QStringLiteral("Sélectionne et propose de supprimer les node_modules anciens"));
    connect(deleteOld_, &QPushButton::clicked, this, &NodeModulesView::deleteOldFolders);

    export_ = new ExportButton({}, QStringLiteral("node_modules"), this);
    export_->setObjectName(QStringLiteral("exportButton"));
    count_ = new ElidedLabel(QString(), this);
    count_->setFont(Typography::monospacedDigits(Typography::font(TextStyle::Body)));
    Typography::setTextColor(count_, Colors::secondary(palette()));
    count_->setObjectName(QStringLiteral("countLabel"));

    QHBoxLayout* bar = toolbar();
    bar->addWidget(choose_, 0, Qt::AlignVCenter);
    bar->addWidget(stop_, 0, Qt::AlignVCenter);
    bar->addWidget(thresholdTitle_, 0, Qt::AlignVCenter);
    bar->addWidget(threshold_, 0, Qt::AlignVCenter);
    bar->addWidget(deleteOld_, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(export_, 0, Qt::AlignVCenter);
    bar->addWidget(count_, 0, Qt::AlignVCenter);

    progress_ = new FolderSearchProgress(QStringLiteral("node_modules"), this);
    progress_->setObjectName(QStringLiteral("searchProgress"));
    setProgress(progress_);

    selectionBar_ = new SelectionBar(
        0, 0,
        [this] {
            SelectionSet::Paths shown;
            for (const Entry& entry : model_.filteredEntries()) shown.insert(entry.url);
            selection_->replace(std::move(shown));
        },
        [this] { selection_->clear(); },
        [this] { confirmation_->request(PendingDeletion::many(selectedEntries())); }, this);
    selectionBar_->setObjectName(QStringLiteral("selectionBar"));
    setSelectionBar(selectionBar_);

    welcome_ = new ToolWelcome(
        QStringLiteral("shippingbox"), QStringLiteral("Faites le ménage dans vos node_modules"),
        QStringLiteral(
            "Choisissez un dossier de projets pour trouver tous les node_modules. Les dossiers les plus "
            "anciens, souvent oubliés, sont mis en avant."),
        QStringLiteral("Astuce : « Supprimer anciens » coche d'un coup les dossiers oubliés."),
        QStringLiteral("Choisir un dossier"), [this] { chooseFolder(); }, Colors::accent(palette()),
        RecentFolders::shared().urls(), [this](const FilePath& folder) { model_.open(folder); }, this);
    welcome_->setObjectName(QStringLiteral("welcome"));
    scanning_ = new ScanningView(QStringLiteral("Recherche des node_modules…"), this);
    scanning_->setObjectName(QStringLiteral("scanningView"));

    FoundFolderTable::Options options;
    options.showsModified = true;
    options.badge = QStringLiteral("ancien");
    // Each cell judges its row with the time at which it is drawn.
    options.isHighlighted = [this](const Entry& entry) { return model_.isOld(entry, model_.now()); };
    options.now = [this] { return model_.now(); };
    table_ = new FoundFolderTable(std::move(options), *selection_, *sortOrder_,
                                  FoundFolderTable::actions([this](const Entry& entry) {
                                      confirmation_->request(PendingDeletion::single(entry));
                                  }),
                                  this);
    table_->setObjectName(QStringLiteral("folderTable"));
    table_->setAccessibleName(QStringLiteral("node_modules trouvés"));
    for (QWidget* content : std::initializer_list<QWidget*>{welcome_, scanning_, table_}) addContent(content);

    for (auto signal : {&NodeModulesViewModel::stateChanged, &NodeModulesViewModel::entriesChanged,
                        &NodeModulesViewModel::scanCompletedChanged, &NodeModulesViewModel::scanTotalChanged,
                        &NodeModulesViewModel::isDiscoveringChanged,
                        &NodeModulesViewModel::statusMessageChanged, &NodeModulesViewModel::undoableChanged,
                        &NodeModulesViewModel::searchTextChanged, &NodeModulesViewModel::thresholdChanged}) {
        connect(&model_, signal, this, &ListToolFrame::requestSync);
    }
    connect(&model_, &NodeModulesViewModel::thresholdChanged, table_, &FoundFolderTable::refreshHighlights);
    connect(selection_, &SelectionSet::changed, this, &ListToolFrame::requestSync);
    syncNow();
}

void NodeModulesView::chooseFolder() {
    QPointer<NodeModulesView> self(this);
    Platform::current().chooseFolder(this, [self](const FolderChoice& choice) {
        if (!self) return;
        self->selection_->clear();
        self->model_.handleImport(choice);
    });
}

void NodeModulesView::deleteOldFolders() {
    SelectionSet::Paths old;
    for (const Entry& entry : model_.oldEntries()) old.insert(entry.url);
    selection_->replace(std::move(old));
    confirmation_->request(PendingDeletion::many(model_.oldEntries()));
}

void NodeModulesView::resizeEvent(QResizeEvent* event) {
    ListToolFrame::resizeEvent(event);
    fitToolbar();
}

void NodeModulesView::fitToolbar() {
    QHBoxLayout* bar = toolbar();
    const QMargins margins = bar->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    // What the row asks for with every text whole, the count aside.
    int whole = 0;
    int items = 0;
    for (QWidget* item :
         std::initializer_list<QWidget*>{choose_, stop_, thresholdTitle_, threshold_, deleteOld_, export_}) {
        if (item->isHidden()) continue;
        whole += item->sizeHint().width();
        ++items;
    }
    whole += (items - 1) * bar->spacing();
    const bool loaded = model_.state().isLoaded();
    count_->setVisible(loaded && room >= whole + bar->spacing() + count_->sizeHint().width());
    const int chooseGives = choose_->sizeHint().width() - choose_->minimumSizeHint().width();
    deleteOld_->setMinimumWidth(room >= whole - chooseGives ? deleteOld_->sizeHint().width() : 0);
}

std::vector<Entry> NodeModulesView::selectedEntries() const {
    std::vector<Entry> ticked;
    for (const Entry& entry : model_.filteredEntries()) {
        if (selection_->contains(entry.url)) ticked.push_back(entry);
    }
    return ticked;
}

void NodeModulesView::sync() {
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    const bool loaded = state.isLoaded();
    const std::vector<Entry> shown = model_.filteredEntries();

    choose_->setEnabled(!scanning);
    stop_->setVisible(scanning);
    {
        const QSignalBlocker blocker(threshold_);
        threshold_->setCurrentIndex(int(model_.threshold().value()));
    }
    const std::vector<Entry> old = loaded ? model_.oldEntries() : std::vector<Entry>{};
    deleteOld_->setVisible(!old.empty());
    if (!old.empty()) deleteOld_->setFullText(oldFoldersText(old.size(), sizeOf(old)));
    export_->setVisible(loaded);
    if (loaded) {
        if (export_->entries() != shown) export_->setEntries(shown);
        const QString count = countText(model_.entries().size(), model_.totalSize());
        count_->setText(count);
        count_->setAccessibleName(count);  // painted text: screen readers need it spelled out
    }
    fitToolbar();

    setProgressVisible(scanning);
    if (scanning) {
        progress_->setProgress(model_.isDiscovering(), model_.scanTotal(), model_.scanCompleted(),
                               model_.scanFraction());
    }

    StatusBanner::Undo undo;
    if (model_.undoable()) undo = [this] { model_.undoDeletion(); };
    setStatus(model_.statusMessage(), std::move(undo));

    const bool showsSelectionBar = (scanning || loaded) && !shown.empty();
    setSelectionBarVisible(showsSelectionBar);
    if (showsSelectionBar)
        selectionBar_->setSelection(int64_t(selection_->size()), sizeOf(selectedEntries()));

    if (state.isIdle()) {
        showContent(welcome_);
    } else if (state.isError()) {
        showError(state.message);
    } else if (scanning && model_.entries().empty()) {
        showContent(scanning_);
    } else {
        if (table_->entries() != shown) table_->setEntries(shown);
        showContent(table_);
    }
}

}  // namespace quillmere
