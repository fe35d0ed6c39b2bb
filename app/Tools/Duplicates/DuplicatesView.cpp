/*
 * Builds the duplicate finder's screen and keeps it in step with its model. The constructor makes
 * the widgets and connects the model's signals to requestSync; sync() then sets the picker, count,
 * notice, selection bar and content from the model's current values. groupsVersion_ goes up with
 * each groupsChanged, and the list and the export are filled again only when they were built from
 * another version. carriedOver_ holds the ticks that predate the current search, and a deletion of
 * ticked copies goes through keepingCarriedOverGroups() before it reaches the model.
 */
#include "app/Tools/Duplicates/DuplicatesView.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/ExportButton.h"
#include "app/ListTool/EntryActions.h"
#include "app/ListTool/SelectionSet.h"
#include "app/SelectionBar.h"
#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/Tools/Duplicates/DuplicateGroupList.h"
#include "app/Tools/Duplicates/DuplicateGroupListModel.h"
#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "app/Widgets/ContentUnavailableView.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/Spinner.h"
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
    // The label stays without a pixmap here. updateColors() finds it by this object name and draws
    // the symbol, so the two names must stay the same.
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

ListToolFrame::Texts screenTexts() {
    ListToolFrame::Texts texts;
    texts.title = QStringLiteral("Doublons");
    texts.stopHelp = QStringLiteral("Interrompre la recherche");
    texts.exportName = QStringLiteral("doublons");
    texts.welcomeIcon = QStringLiteral("doc.on.doc");
    texts.welcomeTitle = QStringLiteral("Repérez les fichiers en double");
    texts.welcomeMessage = QStringLiteral(
        "Choisissez un dossier pour trouver les fichiers au contenu identique (comparés par empreinte) et "
        "récupérer l'espace gaspillé. La recherche se concentre sur les gros fichiers (seuil réglable) pour "
        "rester rapide.");
    texts.welcomeHint = QStringLiteral("Astuce : visez un dossier ciblé plutôt que tout le disque.");
    return texts;
}

}  // namespace

QString DuplicatesView::countText(std::size_t groups, int64_t wasted) {
    // One arg() call fills both markers in a single pass, so nothing in the first value can be
    // taken for a marker of the second.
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
    : ListToolFrame(
          model, screenTexts(), [&model] { return model.allEntries(); }, parent),
      model_(model) {
    makeMinimumSizePicker();
    warning_ = makeWarningRow(this);
    setNotice(warning_);
    tickCopies();
    makeProgressDisplay();
    setScanningContent(progress_);

    EntryActions actions = EntryActions::revealing();
    actions.onDelete = [this](const Entry& copy) { listSelection().requestDeletion(copy); };
    actions.canDelete = [this] { return listSelection().canDelete(); };
    list_ = new DuplicateGroupList(selection(), std::move(actions), this);
    // A copy toggled by hand on the shown list no longer counts as carried over, whether it was
    // ticked or unticked: the flag is ignored.
    connect(list_->groupModel(), &DuplicateGroupListModel::copyToggled, this,
            [this](const FilePath& url, bool) { carriedOver_.erase(url); });

    noDuplicate_ =
        new ContentUnavailableView(QStringLiteral("checkmark.seal"), QStringLiteral("Aucun doublon"),
                                   noDuplicateText(model_.minimumSize()), this);
    noDuplicate_->setObjectName(QStringLiteral("noDuplicateView"));
    for (QWidget* content : {static_cast<QWidget*>(list_), static_cast<QWidget*>(noDuplicate_)}) {
        addContent(content);
    }

    // Connected before requestSync on the same signal, because Qt calls slots in the order of
    // their connection. The version is then already raised when a sync is asked for; a sync that
    // ran first would find the old version and keep the old rows.
    connect(&model_, &DuplicatesViewModel::groupsChanged, this, [this] { ++groupsVersion_; });
    for (auto signal : {&DuplicatesViewModel::groupsChanged, &DuplicatesViewModel::scannedChanged,
                        &DuplicatesViewModel::isHashingChanged, &DuplicatesViewModel::truncatedChanged,
                        &DuplicatesViewModel::minimumSizeChanged, &DuplicatesViewModel::canUndoChanged}) {
        connect(&model_, signal, this, &ToolPage::requestSync);
    }
    // Needs the warning row and both progress labels, so it comes after the methods that make
    // them.
    updateColors();
    // The first sync uses the picker, the list, the progress text and the "Aucun doublon" view
    // without testing the pointers, so it has to stay last.
    syncNow();
}

void DuplicatesView::makeMinimumSizePicker() {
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
        // The size is stored as qlonglong, the type sync() uses when it looks the model's size up
        // with findData().
        minimumSize_->addItem(option.label, QVariant::fromValue(qlonglong(option.bytes)));
    }
    // activated, not currentIndexChanged: choosing the shown size again is an assignment too.
    connect(minimumSize_, &QComboBox::activated, this,
            [this](int index) { model_.setMinimumSize(minimumSize_->itemData(index).toLongLong()); });
    addToolbarControl(sizeTitle);
    addToolbarControl(minimumSize_);
}

void DuplicatesView::tickCopies() {
    // "Cocher les doublons" keeps one copy per group, and a deletion never takes every copy of a
    // group through ticks carried over from another list.
    listSelection().bar().setTexts({QStringLiteral("Cochez les copies à supprimer"),
                                    QStringLiteral("Cocher les doublons (garder 1 par groupe)"),
                                    QStringLiteral("Tout décocher")});
    // The ticks this sets belong to the list on screen, so nothing counts as carried over
    // afterwards. The model offers copies only from groups that the search text lets through.
    listSelection().setSelectAll([this] {
        carriedOver_.clear();
        selection().replace(model_.redundantURLs());
    });
    // The carried-over rule is applied when the deletion is carried out, against the groups the
    // model holds then, and the model gets only the copies that are left.
    listSelection().setDeleteSelected([this](const std::unordered_set<FilePath>& urls, bool permanently) {
        model_.deleteSelected(keepingCarriedOverGroups(urls), permanently);
    });
    // Once no tick is left, nothing is carried over. Without this, a copy unticked with all the
    // others and ticked again through another path than copyToggled would still count as an old
    // tick.
    connect(&selection(), &SelectionSet::changed, this, [this] {
        if (selection().empty()) carriedOver_.clear();
    });
    // This replaces the earlier set instead of adding to it: a tick made by hand on the last list
    // becomes a carried-over one as soon as the next search starts.
    connect(&model_, &DuplicatesViewModel::stateChanged, this, [this] {
        // Whatever is ticked now was ticked on another list than the one this search brings.
        if (model_.state().isScanning()) carriedOver_ = selection().paths();
    });
}

void DuplicatesView::makeProgressDisplay() {
    progress_ = new QWidget(this);
    progress_->setObjectName(QStringLiteral("progressDisplay"));
    progressText_ = Typography::label(QString(), TextStyle::Body, progress_, Colors::secondary(palette()));
    // The count of files changes while the search runs. Digits of equal width keep the centred
    // line from shifting sideways at each update.
    progressText_->setFont(Typography::monospacedDigits(progressText_->font()));
    progressText_->setObjectName(QStringLiteral("progressText"));
    progressText_->setAlignment(Qt::AlignCenter);
    progressHint_ = Typography::label(QStringLiteral("Vous pouvez interrompre à tout moment."),
                                      TextStyle::Caption, progress_);
    progressHint_->setObjectName(QStringLiteral("progressHint"));
    progressHint_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(progress_);
    layout->setSpacing(12);
    // This stretch and the equal one at the end keep the spinner and its two lines in the middle
    // of the height.
    layout->addStretch(1);
    layout->addWidget(new Spinner(Spinner::Size::regular, progress_), 0, Qt::AlignHCenter);
    layout->addWidget(progressText_, 0, Qt::AlignHCenter);
    layout->addWidget(progressHint_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void DuplicatesView::changeEvent(QEvent* event) {
    ListToolFrame::changeEvent(event);
    // The warning symbol is a pixmap painted in a fixed colour and the labels have their colours
    // set explicitly, so they are set again when the palette changes.
    if (event->type() == QEvent::PaletteChange) updateColors();
}

void DuplicatesView::updateColors() {
    const QPalette& colors = palette();
    if (auto* symbol = warning_->findChild<QLabel*>(QStringLiteral("warningSymbol"))) {
        // The device pixel ratio goes in with the size, so that the symbol can be drawn for the
        // screen's real resolution.
        symbol->setPixmap(SymbolIcon::pixmap("exclamationmark.triangle.fill", warningSymbolSize,
                                             Colors::named(NamedColor::Orange, colors), devicePixelRatioF()));
    }
    Typography::setTextColor(progressText_, Colors::secondary(colors));
    Typography::setTextColor(progressHint_, Colors::named(NamedColor::TertiaryLabel, colors));
}

// Works group by group on a copy of the set. Take a group A, B, C with A outside a trash, all
// three ticked. If only B was carried over, A is taken out and B and C go; if none was carried
// over, all three go. With only A and B ticked the group is left as it is, since C survives
// anyway.
std::unordered_set<FilePath> DuplicatesView::keepingCarriedOverGroups(
    const std::unordered_set<FilePath>& urls) const {
    std::unordered_set<FilePath> confirmed = urls;
    // Goes through the model's full list of groups, not the filtered one, because ticks in groups
    // hidden by the search text are deleted too.
    for (const DuplicateGroup& group : model_.groups()) {
        const auto asked = [&](const Entry& copy) { return confirmed.contains(copy.url); };
        const auto carried = [&](const Entry& copy) { return carriedOver_.contains(copy.url); };
        // Both conditions are needed: the first finds groups that would be emptied, the second
        // spares those ticked entirely by hand. A group without entries passes the first but fails
        // the second, so keptCopy(), which needs at least one entry, isn't reached with it.
        if (std::all_of(group.entries.begin(), group.entries.end(), asked) &&
            std::any_of(group.entries.begin(), group.entries.end(), carried)) {
            // The copy that stays is chosen by keptCopy() alone, so it may be one that was ticked
            // by hand while the carried-over one goes.
            confirmed.erase(DuplicatesViewModel::keptCopy(group).url);
        }
    }
    return confirmed;
}

int64_t DuplicatesView::selectedSize() const {
    int64_t total = 0;
    // sync() asks for this size every time, so with no tick the walk over all the copies is
    // skipped.
    if (selection().empty()) return total;
    for (const DuplicateGroup& group : model_.groups()) {
        for (const Entry& copy : group.entries) {
            if (selection().contains(copy.url)) total += copy.sizeBytes;
        }
    }
    return total;
}

bool DuplicatesView::showsSelectionBar() const {
    return model_.state().isLoaded() && !model_.groups().empty();
}

void DuplicatesView::sync() {
    syncFrame();
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    // Looks at all the groups, not the filtered ones: a search text that matches nothing leaves an
    // empty list on screen, not the "Aucun doublon" view.
    const bool found = state.isLoaded() && !model_.groups().empty();

    {
        // A stored size that is not offered shows no current choice.
        const QSignalBlocker blocker(minimumSize_);
        // activated is emitted for a user's choice only, so setting the index here doesn't call
        // setMinimumSize() again.
        minimumSize_->setCurrentIndex(
            minimumSize_->findData(QVariant::fromValue(qlonglong(model_.minimumSize()))));
    }
    if (found) {
        // The export depends on the groups alone, so typing a search text neither rebuilds it nor
        // narrows it. exportedVersion_ starts at the largest value and groupsVersion_ at 0, so the
        // first groups found always count as new.
        if (exportedVersion_ != groupsVersion_) {
            // The copies as the list shows them: the search's modification times stay out of the file.
            std::vector<Entry> copies = model_.allEntries();
            for (Entry& copy : copies) copy.modifiedAt.reset();
            exportButton()->setEntries(std::move(copies));
            exportedVersion_ = groupsVersion_;
        }
        setCount(countText(model_.groups().size(), model_.totalWasted()));
    } else {
        setCount(std::nullopt);
    }
    setNoticeVisible(model_.truncated());
    listSelection().syncBar(showsSelectionBar(), selectedSize());

    // When the frame has shown content for the state itself, the list and the "Aucun doublon" view
    // are left alone, and only a running search has a text to refresh.
    if (showStateContent(state, false)) {
        if (scanning) progressText_->setText(progressText(model_.isHashing(), model_.scanned()));
    } else if (found) {
        // Rows are set again only for new groups or a new search text. A sync for another reason,
        // such as a change of the undo state, leaves them in place.
        if (shownVersion_ != groupsVersion_ || shownSearchText_ != model_.searchText()) {
            list_->setGroups(model_.filteredGroups());
            shownVersion_ = groupsVersion_;
            shownSearchText_ = model_.searchText();
        }
        showContent(list_);
    } else {
        // The sentence names the minimum size, which can differ from the one given in the
        // constructor, so it is written again here.
        noDuplicate_->setDescription(noDuplicateText(model_.minimumSize()));
        showContent(noDuplicate_);
    }
}

}  // namespace quillmere
