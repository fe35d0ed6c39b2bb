#include "app/Tools/Duplicates/DuplicatesView.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/Colors.h"
#include "app/ContentUnavailableView.h"
#include "app/DeleteConfirmation.h"
#include "app/ElidedLabel.h"
#include "app/ElidingButton.h"
#include "app/EntryActions.h"
#include "app/ExportButton.h"
#include "app/Platform.h"
#include "app/RecentFolders.h"
#include "app/SelectionBar.h"
#include "app/SelectionSet.h"
#include "app/Spinner.h"
#include "app/SymbolIcon.h"
#include "app/ToolWelcome.h"
#include "app/Tools/Duplicates/DuplicateGroupList.h"
#include "app/Tools/Duplicates/DuplicateGroupListModel.h"
#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "app/Typography.h"
#include "core/SizeFormatter.h"

namespace quillmere {

namespace {

constexpr int sideMargin = 16;
constexpr int warningSymbolSize = 14;

QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

// The row shown while the last search stopped at one of its limits.
QWidget* makeWarningRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("truncationWarning"));
    auto* symbol = new QLabel(row);
    symbol->setObjectName(QStringLiteral("warningSymbol"));
    symbol->setFixedSize(warningSymbolSize, warningSymbolSize);
    auto* text =
        new ElidedLabel(QStringLiteral("Recherche limitée (dossier très volumineux). Ciblez un sous-dossier "
                                       "ou augmentez le seuil de taille pour des résultats complets."),
                        row);
    text->setObjectName(QStringLiteral("warningText"));
    text->setMaximumLines(2);
    text->setFont(Typography::font(TextStyle::Callout));
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(sideMargin, 6, sideMargin, 6);
    layout->setSpacing(6);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    return row;
}

}  // namespace

QString DuplicatesView::countText(std::size_t groups, int64_t wasted) {
    return QStringLiteral("%1 groupes · %2 récupérables")
        .arg(QString::number(qulonglong(groups)), sizeText(wasted));
}

QString DuplicatesView::progressText(bool hashing, int64_t scanned) {
    if (hashing) return QStringLiteral("Comparaison des fichiers candidats…");
    return QStringLiteral("Parcours… %1 fichiers").arg(QString::number(qlonglong(scanned)));
}

QString DuplicatesView::noDuplicateText(int64_t minimumSize) {
    return QStringLiteral(
               "Aucun fichier en double d'au moins %1 dans ce dossier. Baissez le seuil « Taille mini » pour "
               "inclure les fichiers plus petits.")
        .arg(sizeText(minimumSize));
}

DuplicatesView::DuplicatesView(DuplicatesViewModel& model, QWidget* parent)
    : ListToolFrame(parent), model_(model) {
    setTitle(QStringLiteral("Doublons"));
    setSearchPrompt(QStringLiteral("Filtrer par chemin"));
    setSearchText(model_.searchText());
    connect(this, &ToolPage::searchTextChanged, &model_, &DuplicatesViewModel::setSearchText);

    selection_ = new SelectionSet(this);
    confirmation_ =
        new DeleteConfirmation(this, [this](const std::unordered_set<FilePath>& urls, bool permanently) {
            performDeletion(urls, permanently);
        });

    // In the narrowest window the folder button shortens its label before anything is cut.
    choose_ =
        new ElidingButton(SymbolIcon::icon("folder.badge.plus"), QStringLiteral("Choisir un dossier"), this);
    choose_->setObjectName(QStringLiteral("chooseFolderButton"));
    connect(choose_, &QPushButton::clicked, this, &DuplicatesView::chooseFolder);

    stop_ = new QPushButton(SymbolIcon::icon("stop.circle"), QStringLiteral("Arrêter"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setToolTip(QStringLiteral("Interrompre la recherche"));
    connect(stop_, &QPushButton::clicked, &model_, &DuplicatesViewModel::cancelScan);

    const QString sizeHelp =
        QStringLiteral("Ne chercher que les doublons d'au moins cette taille (plus rapide)");
    auto* sizeTitle = new QLabel(QStringLiteral("Taille mini"), this);
    sizeTitle->setToolTip(sizeHelp);
    minimumSize_ = new QComboBox(this);
    minimumSize_->setObjectName(QStringLiteral("minimumSizePicker"));
    minimumSize_->setAccessibleName(QStringLiteral("Taille mini"));
    minimumSize_->setToolTip(sizeHelp);
    minimumSize_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    minimumSize_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sizeTitle->setBuddy(minimumSize_);
    for (const DuplicatesViewModel::SizeOption& option : DuplicatesViewModel::sizeOptions()) {
        minimumSize_->addItem(option.label, QVariant::fromValue(qlonglong(option.bytes)));
    }
    // activated, not currentIndexChanged: choosing the shown size again is an assignment too.
    connect(minimumSize_, &QComboBox::activated, this,
            [this](int index) { model_.setMinimumSize(minimumSize_->itemData(index).toLongLong()); });

    export_ = new ExportButton({}, QStringLiteral("doublons"), this);
    export_->setObjectName(QStringLiteral("exportButton"));
    reportFailuresOf(export_);
    count_ = new ElidedLabel(QString(), this);
    count_->setFont(Typography::monospacedDigits(Typography::font(TextStyle::Body)));
    count_->setObjectName(QStringLiteral("countLabel"));
    // In a narrow window the count gives way first; the other buttons keep their whole labels.
    for (QPushButton* button : {stop_, static_cast<QPushButton*>(export_)}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QHBoxLayout* bar = toolbar();
    bar->addWidget(choose_, 0, Qt::AlignVCenter);
    bar->addWidget(stop_, 0, Qt::AlignVCenter);
    bar->addWidget(sizeTitle, 0, Qt::AlignVCenter);
    bar->addWidget(minimumSize_, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(export_, 0, Qt::AlignVCenter);
    bar->addWidget(count_, 0, Qt::AlignVCenter);
    bar->setStretchFactor(count_, 0);

    warning_ = makeWarningRow(this);
    setNotice(warning_);

    selectionBar_ = new SelectionBar(
        0, 0,
        [this] {
            carriedOver_.clear();
            selection_->replace(model_.redundantURLs());
        },
        [this] { clearTicks(); },
        [this] {
            if (!model_.isDeleting()) confirmation_->request(PendingDeletion::many(selectedEntries()));
        },
        this);
    selectionBar_->setObjectName(QStringLiteral("selectionBar"));
    selectionBar_->setTexts({QStringLiteral("Cochez les copies à supprimer"),
                             QStringLiteral("Cocher les doublons (garder 1 par groupe)"),
                             QStringLiteral("Tout décocher")});
    setSelectionBar(selectionBar_);

    welcome_ = new ToolWelcome(
        QStringLiteral("doc.on.doc"), QStringLiteral("Repérez les fichiers en double"),
        QStringLiteral("Choisissez un dossier pour trouver les fichiers au contenu identique (comparés par "
                       "empreinte) et récupérer l'espace gaspillé. La recherche se concentre sur les gros "
                       "fichiers (seuil réglable) pour rester rapide."),
        QStringLiteral("Astuce : visez un dossier ciblé plutôt que tout le disque."),
        QStringLiteral("Choisir un dossier"), [this] { chooseFolder(); }, Colors::accent(palette()),
        RecentFolders::shared().urls(), [this](const FilePath& folder) { model_.open(folder); }, this);
    welcome_->setObjectName(QStringLiteral("welcome"));
    // A stopped search comes back to the welcome: it lists the folder just opened.
    connect(&RecentFolders::shared(), &RecentFolders::pathsChanged, welcome_,
            [this] { welcome_->setRecents(RecentFolders::shared().urls()); });

    progress_ = new QWidget(this);
    progress_->setObjectName(QStringLiteral("progressDisplay"));
    progressText_ = Typography::label(QString(), TextStyle::Body, progress_, Colors::secondary(palette()));
    progressText_->setFont(Typography::monospacedDigits(progressText_->font()));
    progressText_->setObjectName(QStringLiteral("progressText"));
    progressText_->setAlignment(Qt::AlignCenter);
    progressHint_ = Typography::label(QStringLiteral("Vous pouvez interrompre à tout moment."),
                                      TextStyle::Caption, progress_);
    progressHint_->setObjectName(QStringLiteral("progressHint"));
    progressHint_->setAlignment(Qt::AlignCenter);
    auto* progressLayout = new QVBoxLayout(progress_);
    progressLayout->setSpacing(12);
    progressLayout->addStretch(1);
    progressLayout->addWidget(new Spinner(Spinner::Size::regular, progress_), 0, Qt::AlignHCenter);
    progressLayout->addWidget(progressText_, 0, Qt::AlignHCenter);
    progressLayout->addWidget(progressHint_, 0, Qt::AlignHCenter);
    progressLayout->addStretch(1);

    EntryActions actions;
    actions.onActivate = [](const Entry& copy) { EntryActions::reveal(copy); };
    actions.deleteTitle = QStringLiteral("Supprimer…");
    actions.separatorBeforeDelete = false;
    actions.onDelete = [this](const Entry& copy) {
        if (!model_.isDeleting()) confirmation_->request(PendingDeletion::single(copy));
    };
    actions.canDelete = [this] { return !model_.isDeleting(); };
    list_ = new DuplicateGroupList(*selection_, std::move(actions), this);
    connect(list_->groupModel(), &DuplicateGroupListModel::copyToggled, this,
            [this](const FilePath& url, bool) { carriedOver_.erase(url); });

    noDuplicate_ =
        new ContentUnavailableView(QStringLiteral("checkmark.seal"), QStringLiteral("Aucun doublon"),
                                   noDuplicateText(model_.minimumSize()), this);
    noDuplicate_->setObjectName(QStringLiteral("noDuplicateView"));

    connect(&model_, &DuplicatesViewModel::groupsChanged, this, [this] { ++groupsVersion_; });
    connect(&model_, &DuplicatesViewModel::stateChanged, this, [this] {
        // Whatever is ticked now was ticked on another list than the one this search brings.
        if (model_.state().isScanning()) carriedOver_ = selection_->paths();
    });
    for (auto signal : {&DuplicatesViewModel::stateChanged, &DuplicatesViewModel::groupsChanged,
                        &DuplicatesViewModel::statusMessageChanged, &DuplicatesViewModel::scannedChanged,
                        &DuplicatesViewModel::isHashingChanged, &DuplicatesViewModel::truncatedChanged,
                        &DuplicatesViewModel::searchTextChanged, &DuplicatesViewModel::minimumSizeChanged,
                        &DuplicatesViewModel::canUndoChanged}) {
        connect(&model_, signal, this, &ListToolFrame::requestSync);
    }
    connect(selection_, &SelectionSet::changed, this, &ListToolFrame::requestSync);
    connect(&model_, &DuplicatesViewModel::deletionProgressChanged, this,
            [this] { setDeletionProgress(model_.deletionProgress()); });
    for (QWidget* content : {static_cast<QWidget*>(welcome_), progress_, static_cast<QWidget*>(list_),
                             static_cast<QWidget*>(noDuplicate_)}) {
        addContent(content);
    }
    updateColors();
    syncNow();
}

void DuplicatesView::changeEvent(QEvent* event) {
    ListToolFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateColors();
}

void DuplicatesView::updateColors() {
    const QPalette& colors = palette();
    if (auto* symbol = warning_->findChild<QLabel*>(QStringLiteral("warningSymbol"))) {
        symbol->setPixmap(SymbolIcon::pixmap("exclamationmark.triangle.fill", warningSymbolSize,
                                             Colors::named(NamedColor::Orange, colors), devicePixelRatioF()));
    }
    Typography::setTextColor(count_, Colors::secondary(colors));
    Typography::setTextColor(progressText_, Colors::secondary(colors));
    Typography::setTextColor(progressHint_, Colors::named(NamedColor::TertiaryLabel, colors));
}

void DuplicatesView::chooseFolder() {
    QPointer<DuplicatesView> self(this);
    Platform::current().chooseFolder(this, [self](const FolderChoice& choice) {
        if (!self) return;
        self->clearTicks();
        self->model_.handleImport(choice);
    });
}

void DuplicatesView::clearTicks() {
    carriedOver_.clear();
    selection_->clear();
}

void DuplicatesView::performDeletion(const std::unordered_set<FilePath>& urls, bool permanently) {
    if (model_.isDeleting()) return;  // the model would refuse it: the ticks stay
    std::unordered_set<FilePath> confirmed = urls;
    for (const DuplicateGroup& group : model_.groups()) {
        const auto asked = [&](const Entry& copy) { return confirmed.contains(copy.url); };
        const auto carried = [&](const Entry& copy) { return carriedOver_.contains(copy.url); };
        if (std::all_of(group.entries.begin(), group.entries.end(), asked) &&
            std::any_of(group.entries.begin(), group.entries.end(), carried)) {
            confirmed.erase(DuplicatesViewModel::keptCopy(group).url);
        }
    }
    model_.deleteSelected(confirmed, permanently);
    clearTicks();
}

std::vector<Entry> DuplicatesView::selectedEntries() const {
    std::vector<Entry> ticked;
    if (selection_->empty()) return ticked;
    for (const DuplicateGroup& group : model_.groups()) {
        for (const Entry& copy : group.entries) {
            if (selection_->contains(copy.url)) ticked.push_back(copy);
        }
    }
    return ticked;
}

int64_t DuplicatesView::selectedSize() const {
    int64_t total = 0;
    if (selection_->empty()) return total;
    for (const DuplicateGroup& group : model_.groups()) {
        for (const Entry& copy : group.entries) {
            if (selection_->contains(copy.url)) total += copy.sizeBytes;
        }
    }
    return total;
}

bool DuplicatesView::showsSelectionBar() const {
    return model_.state().isLoaded() && !model_.groups().empty();
}

void DuplicatesView::sync() {
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    const bool found = state.isLoaded() && !model_.groups().empty();

    choose_->setEnabled(!scanning);
    stop_->setVisible(scanning);
    {
        // A stored size that is not offered shows no current choice.
        const QSignalBlocker blocker(minimumSize_);
        minimumSize_->setCurrentIndex(
            minimumSize_->findData(QVariant::fromValue(qlonglong(model_.minimumSize()))));
    }
    export_->setVisible(found);
    count_->setVisible(found);
    if (found) {
        if (exportedVersion_ != groupsVersion_) {
            // The copies as the list shows them: the search's modification times stay out of the file.
            std::vector<Entry> copies = model_.allEntries();
            for (Entry& copy : copies) copy.modifiedAt.reset();
            export_->setEntries(std::move(copies));
            exportedVersion_ = groupsVersion_;
        }
        count_->setText(countText(model_.groups().size(), model_.totalWasted()));
        count_->setToolTip(count_->text());
    }

    StatusBanner::Undo undo;
    if (model_.canUndo()) undo = [this] { model_.undoDeletion(); };
    setStatus(model_.statusMessage(), std::move(undo));
    setDeletionProgress(model_.deletionProgress());
    setNoticeVisible(model_.truncated());

    setSelectionBarVisible(showsSelectionBar());
    if (showsSelectionBar()) {
        const auto count = int64_t(selection_->size());
        const int64_t size = selectedSize();
        selectionBar_->setDeleteAllowed(!model_.isDeleting());
        // Redrawing the bar renders its symbol again: only for a change.
        if (count != selectionBar_->selectedCount() || size != selectionBar_->selectedSize()) {
            selectionBar_->setSelection(count, size);
        }
    }

    if (state.isIdle()) {
        showContent(welcome_);
    } else if (state.isError()) {
        showError(state.message);
    } else if (scanning) {
        progressText_->setText(progressText(model_.isHashing(), model_.scanned()));
        showContent(progress_);
    } else if (found) {
        if (shownVersion_ != groupsVersion_ || shownSearchText_ != model_.searchText()) {
            list_->setGroups(model_.filteredGroups());
            shownVersion_ = groupsVersion_;
            shownSearchText_ = model_.searchText();
        }
        showContent(list_);
    } else {
        noDuplicate_->setDescription(noDuplicateText(model_.minimumSize()));
        showContent(noDuplicate_);
    }
}

}  // namespace quillmere
