#include "app/Tools/LargeFiles/LargeFilesView.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <unordered_set>

#include "app/Colors.h"
#include "app/ElidedLabel.h"
#include "app/EntryTable.h"
#include "app/ExportButton.h"
#include "app/ListToolSelection.h"
#include "app/Platform.h"
#include "app/ProgressLine.h"
#include "app/RecentFolders.h"
#include "app/ScanningView.h"
#include "app/SelectionSet.h"
#include "app/SymbolIcon.h"
#include "app/ToolWelcome.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "app/Typography.h"
#include "core/SizeFormatter.h"

namespace quillmere {

QString LargeFilesView::countText(std::size_t count, int64_t totalSize) {
    return QStringLiteral("%1 fichiers · %2")
        .arg(qulonglong(count))
        .arg(QString::fromStdString(SizeFormatter::string(totalSize)));
}

QString LargeFilesView::progressText(int64_t completed) {
    return QStringLiteral("Analyse en cours… %1 fichiers examinés").arg(qlonglong(completed));
}

LargeFilesView::LargeFilesView(LargeFilesViewModel& model, QWidget* parent)
    : ListToolFrame(parent), model_(model) {
    setTitle(QStringLiteral("Gros fichiers"));
    setSearchPrompt(QStringLiteral("Filtrer par chemin"));
    setSearchText(model_.searchText());
    connect(this, &ToolPage::searchTextChanged, &model_, &LargeFilesViewModel::setSearchText);

    choose_ =
        new QPushButton(SymbolIcon::icon("folder.badge.plus"), QStringLiteral("Choisir un dossier"), this);
    choose_->setObjectName(QStringLiteral("chooseFolderButton"));
    connect(choose_, &QPushButton::clicked, this, &LargeFilesView::chooseFolder);

    stop_ = new QPushButton(SymbolIcon::icon("stop.circle"), QStringLiteral("Arrêter"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setToolTip(QStringLiteral("Interrompre le scan (garde les résultats déjà trouvés)"));
    connect(stop_, &QPushButton::clicked, &model_, &LargeFilesViewModel::cancelScan);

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

    export_ = new ExportButton({}, QStringLiteral("gros-fichiers"), this);
    export_->setObjectName(QStringLiteral("exportButton"));
    // The one part of the row that gives way in a narrow window.
    count_ = new ElidedLabel(QString(), this);
    count_->setFont(Typography::monospacedDigits(Typography::font(TextStyle::Body)));
    count_->setObjectName(QStringLiteral("countLabel"));
    Typography::setTextColor(count_, Colors::secondary(palette()));
    for (QWidget* fixed : std::initializer_list<QWidget*>{choose_, stop_, export_}) {
        fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QHBoxLayout* bar = toolbar();
    bar->addWidget(choose_, 0, Qt::AlignVCenter);
    bar->addWidget(stop_, 0, Qt::AlignVCenter);
    bar->addWidget(limit_, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(export_, 0, Qt::AlignVCenter);
    bar->addWidget(count_, 1, Qt::AlignVCenter);

    progress_ = new ProgressLine(progressText(0), this);
    setProgress(progress_);

    ticks_ = new ListToolSelection(
        this, [this] { return model_.filteredEntries(); },
        [this](const std::unordered_set<FilePath>& urls, bool permanently) {
            model_.deleteSelected(urls, permanently);
        });

    welcome_ = new ToolWelcome(
        QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("Traquez les plus gros fichiers"),
        QStringLiteral("Choisissez un dossier pour lister les fichiers les plus volumineux, où qu'ils se "
                       "cachent dans l'arborescence."),
        QStringLiteral("Astuce : cochez plusieurs fichiers pour les supprimer en une fois."),
        QStringLiteral("Choisir un dossier"), [this] { chooseFolder(); }, Colors::accent(palette()),
        RecentFolders::shared().urls(), [this](const FilePath& folder) { model_.open(folder); });
    welcome_->setObjectName(QStringLiteral("welcome"));
    scanning_ = new ScanningView(QStringLiteral("Recherche des gros fichiers…"));
    scanning_->setObjectName(QStringLiteral("scanningView"));
    table_ = new EntryTable(
        ticks_->sortOrder(), QStringLiteral("Fichier"), false, ticks_->selection(),
        [](const Entry& entry) { Platform::current().reveal(entry.url); },
        [this](const Entry& entry) { ticks_->requestDeletion(entry); });
    table_->setObjectName(QStringLiteral("entryTable"));
    table_->setAccessibleName(QStringLiteral("Gros fichiers"));
    for (QWidget* content : std::initializer_list<QWidget*>{welcome_, scanning_, table_}) addContent(content);

    for (auto signal : ListToolModel::changeSignals())
        connect(&model_, signal, this, &ListToolFrame::requestSync);
    connect(&model_, &LargeFilesViewModel::limitChanged, this, &ListToolFrame::requestSync);
    syncNow();
}

void LargeFilesView::changeEvent(QEvent* event) {
    ListToolFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        Typography::setTextColor(count_, Colors::secondary(palette()));
}

void LargeFilesView::fillLimitPicker() {
    for (const int64_t option : LargeFilesViewModel::limitOptions()) {
        limit_->addItem(QStringLiteral("Top %1").arg(qlonglong(option)),
                        QVariant::fromValue(qlonglong(option)));
    }
}

SelectionSet& LargeFilesView::selection() const { return ticks_->selection(); }

DeleteConfirmation& LargeFilesView::confirmation() const { return ticks_->confirmation(); }

void LargeFilesView::chooseFolder() {
    ticks_->chooseFolder([this](const FolderChoice& choice) { model_.handleImport(choice); });
}

std::vector<Entry> LargeFilesView::selectedEntries() const { return ticks_->selectedEntries(); }

void LargeFilesView::sync() {
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    const bool loaded = state.isLoaded();
    const std::vector<Entry> shown = model_.filteredEntries();

    choose_->setEnabled(!scanning);
    stop_->setVisible(scanning);
    {
        // A stored count that is not offered shows no current choice.
        const QSignalBlocker blocker(limit_);
        limit_->setCurrentIndex(limit_->findData(QVariant::fromValue(qlonglong(model_.limit()))));
    }
    export_->setVisible(loaded);
    count_->setVisible(loaded);
    if (loaded) {
        if (export_->entries() != shown) export_->setEntries(shown);
        const QString count = countText(model_.entries().size(), model_.totalSize());
        count_->setText(count);
        count_->setAccessibleName(count);  // painted text: screen readers need it spelled out
    }

    setProgressVisible(scanning);
    if (scanning) progress_->setText(progressText(model_.scanCompleted()));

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
