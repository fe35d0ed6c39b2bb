#include "app/FolderSearchView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include <initializer_list>
#include <unordered_set>

#include "app/Colors.h"
#include "app/ElidedLabel.h"
#include "app/ElidingButton.h"
#include "app/ExportButton.h"
#include "app/FolderSearchProgress.h"
#include "app/FolderSearchViewModel.h"
#include "app/ListToolSelection.h"
#include "app/RecentFolders.h"
#include "app/ScanningView.h"
#include "app/SelectionSet.h"
#include "app/SymbolIcon.h"
#include "app/ToolWelcome.h"
#include "app/Typography.h"
#include "core/SizeFormatter.h"

namespace quillmere {

FolderSearchView::FolderSearchView(FolderSearchViewModel& model, Texts texts,
                                   FoundFolderTable::Options tableOptions, EntryActions actions,
                                   QWidget* parent, ChooseButton chooseButton)
    : ListToolFrame(parent), model_(model), texts_(std::move(texts)) {
    setTitle(texts_.title);
    setSearchPrompt(QStringLiteral("Filtrer par chemin"));
    setSearchText(model_.searchText());
    connect(this, &ToolPage::searchTextChanged, &model_, &FolderSearchViewModel::setSearchText);

    const QIcon chooseIcon = SymbolIcon::icon("folder.badge.plus");
    const QString chooseText = QStringLiteral("Choisir un dossier");
    choose_ = chooseButton == ChooseButton::givesWay ? new ElidingButton(chooseIcon, chooseText, this)
                                                     : new QPushButton(chooseIcon, chooseText, this);
    choose_->setObjectName(QStringLiteral("chooseFolderButton"));
    connect(choose_, &QPushButton::clicked, this, &FolderSearchView::chooseFolder);

    stop_ = new QPushButton(SymbolIcon::icon("stop.circle"), QStringLiteral("Arrêter"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setToolTip(texts_.stopHelp);
    connect(stop_, &QPushButton::clicked, &model_, &FolderSearchViewModel::cancelScan);
    lastControl_ = lastFocusable_ = stop_;

    export_ = new ExportButton({}, texts_.exportName, this);
    export_->setObjectName(QStringLiteral("exportButton"));
    // The one part of the row that gives way in a narrow window.
    count_ = new ElidedLabel(QString(), this);
    count_->setFont(Typography::monospacedDigits(Typography::font(TextStyle::Body)));
    count_->setObjectName(QStringLiteral("countLabel"));
    Typography::setTextColor(count_, Colors::secondary(palette()));
    for (QWidget* fixed : std::initializer_list<QWidget*>{stop_, export_}) {
        fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    if (chooseButton == ChooseButton::whole) choose_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    QHBoxLayout* bar = toolbar();
    bar->addWidget(choose_, 0, Qt::AlignVCenter);
    bar->addWidget(stop_, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(export_, 0, Qt::AlignVCenter);
    bar->addWidget(count_, 1, Qt::AlignVCenter);

    progress_ = new FolderSearchProgress(texts_.foundNoun, this);
    progress_->setObjectName(QStringLiteral("searchProgress"));
    setProgress(progress_);

    ticks_ = new ListToolSelection(
        this, [this] { return model_.filteredEntries(); },
        [this](const std::unordered_set<FilePath>& urls, bool permanently) {
            model_.deleteSelected(urls, permanently);
        });

    welcome_ = new ToolWelcome(
        texts_.welcomeIcon, texts_.welcomeTitle, texts_.welcomeMessage, texts_.welcomeHint,
        QStringLiteral("Choisir un dossier"), [this] { chooseFolder(); }, Colors::accent(palette()),
        RecentFolders::shared().urls(), [this](const FilePath& folder) { model_.open(folder); });
    welcome_->setObjectName(QStringLiteral("welcome"));
    scanning_ = new ScanningView(texts_.scanningMessage);
    scanning_->setObjectName(QStringLiteral("scanningView"));
    actions.onDelete = [this](const Entry& entry) { ticks_->requestDeletion(entry); };
    table_ = new FoundFolderTable(std::move(tableOptions), ticks_->selection(), ticks_->sortOrder(),
                                  std::move(actions));
    table_->setObjectName(QStringLiteral("foundFolderTable"));
    table_->setAccessibleName(texts_.title);
    for (QWidget* content : std::initializer_list<QWidget*>{welcome_, scanning_, table_}) addContent(content);

    for (auto signal : ListToolModel::changeSignals())
        connect(&model_, signal, this, &ListToolFrame::requestSync);
    connect(&model_, &FolderSearchViewModel::scanTotalChanged, this, &ListToolFrame::requestSync);
}

QString FolderSearchView::countText(std::size_t count, int64_t totalSize) const {
    return texts_.countFormat.arg(qulonglong(count))
        .arg(QString::fromStdString(SizeFormatter::string(totalSize)));
}

void FolderSearchView::addToolbarControl(QWidget* control) {
    QHBoxLayout* bar = toolbar();
    bar->insertWidget(bar->indexOf(lastControl_) + 1, control, 0, Qt::AlignVCenter);
    lastControl_ = control;
    // Made after the rest of the screen, yet reached by Tab where it shows.
    if (control->focusPolicy() == Qt::NoFocus) return;
    setTabOrder(lastFocusable_, control);
    lastFocusable_ = control;
}

void FolderSearchView::changeEvent(QEvent* event) {
    ListToolFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        Typography::setTextColor(count_, Colors::secondary(palette()));
}

SelectionSet& FolderSearchView::selection() const { return ticks_->selection(); }

DeleteConfirmation& FolderSearchView::confirmation() const { return ticks_->confirmation(); }

void FolderSearchView::chooseFolder() {
    ticks_->chooseFolder([this](const FolderChoice& choice) { model_.handleImport(choice); });
}

std::vector<Entry> FolderSearchView::selectedEntries() const { return ticks_->selectedEntries(); }

void FolderSearchView::sync() {
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    const bool loaded = state.isLoaded();
    const std::vector<Entry> shown = model_.filteredEntries();

    choose_->setEnabled(!scanning);
    stop_->setVisible(scanning);
    export_->setVisible(loaded);
    count_->setVisible(loaded);
    if (loaded) {
        if (export_->entries() != shown) export_->setEntries(shown);
        const QString count = countText(model_.entries().size(), model_.totalSize());
        count_->setText(count);
        count_->setAccessibleName(count);  // painted text: screen readers need it spelled out
    }

    setProgressVisible(scanning);
    if (scanning) {
        progress_->setProgress(model_.isDiscovering(), model_.scanTotal(), model_.scanCompleted(),
                               model_.scanFraction());
    }

    setStatus(model_.statusMessage(), model_.undoable().has_value(), [this] { model_.undoDeletion(); });
    ticks_->syncBar(scanning || loaded, shown);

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
