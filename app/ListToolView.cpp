/*
 * Lays out a list tool's widgets and keeps them in step with its model. User actions go to the
 * model directly or through the ticks; the model's change signals come back as requests for a
 * sync, and sync() then rereads the whole state instead of tracking what changed. It can therefore
 * run at any time and any number of times, provided setTable() has been called first, because it
 * uses the table without a null check once the state has no other content to show.
 */
#include "app/ListToolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include <initializer_list>
#include <unordered_set>

#include "app/Colors.h"
#include "app/ElidedLabel.h"
#include "app/ElidingButton.h"
#include "app/EntryTableView.h"
#include "app/ExportButton.h"
#include "app/ListToolModel.h"
#include "app/ListToolSelection.h"
#include "app/RecentFolders.h"
#include "app/ScanningView.h"
#include "app/SymbolIcon.h"
#include "app/ToolWelcome.h"
#include "app/Typography.h"
#include "core/SizeFormatter.h"

namespace quillmere {

ListToolView::ListToolView(ListToolModel& model, Texts texts, QWidget* parent, ChooseButton chooseButton)
    : ListToolFrame(parent), model_(model), countFormat_(texts.countFormat) {
    setTitle(texts.title);
    setSearchPrompt(QStringLiteral("Filtrer par chemin"));
    // The filter lives in the model and outlasts the view. It is restored before the connection
    // below, so nothing this call emits goes back to the model.
    setSearchText(model_.searchText());
    connect(this, &ToolPage::searchTextChanged, &model_, &ListToolModel::setSearchText);

    const QIcon chooseIcon = SymbolIcon::icon("folder.badge.plus");
    const QString chooseText = QStringLiteral("Choisir un dossier");
    choose_ = chooseButton == ChooseButton::givesWay ? new ElidingButton(chooseIcon, chooseText, this)
                                                     : new QPushButton(chooseIcon, chooseText, this);
    choose_->setObjectName(QStringLiteral("chooseFolderButton"));
    connect(choose_, &QPushButton::clicked, this, &ListToolView::chooseFolder);

    stop_ = new QPushButton(SymbolIcon::icon("stop.circle"), QStringLiteral("Arrêter"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setToolTip(texts.stopHelp);
    connect(stop_, &QPushButton::clicked, &model_, &ListToolModel::cancelScan);
    lastControl_ = lastFocusable_ = stop_;

    export_ = new ExportButton({}, texts.exportName, this);
    export_->setObjectName(QStringLiteral("exportButton"));
    reportFailuresOf(export_);
    // The one part of the row that gives way in a narrow window.
    count_ = new ElidedLabel(QString(), this);
    count_->setFont(Typography::monospacedDigits(Typography::font(TextStyle::Body)));
    count_->setObjectName(QStringLiteral("countLabel"));
    Typography::setTextColor(count_, Colors::secondary(palette()));
    for (QWidget* fixed : std::initializer_list<QWidget*>{stop_, export_}) {
        fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // In the other mode the button keeps its own size policy, so that it can shrink along with the
    // count.
    if (chooseButton == ChooseButton::whole) choose_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    QHBoxLayout* bar = toolbar();
    bar->addWidget(choose_, 0, Qt::AlignVCenter);
    bar->addWidget(stop_, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(export_, 0, Qt::AlignVCenter);
    bar->addWidget(count_, 1, Qt::AlignVCenter);

    ticks_ = new ListToolSelection(
        this, [this] { return model_.filteredEntries(); },
        [this](const std::unordered_set<FilePath>& urls, bool permanently) {
            model_.deleteSelected(urls, permanently);
        });
    // The model ignores a deletion while a batch runs; without this check the confirmation would
    // still clear the ticks, and the user would lose them for nothing.
    ticks_->setCanDelete([this] { return !model_.isDeleting(); });

    welcome_ = new ToolWelcome(
        texts.welcomeIcon, texts.welcomeTitle, texts.welcomeMessage, texts.welcomeHint,
        QStringLiteral("Choisir un dossier"), [this] { chooseFolder(); }, Colors::accent(palette()),
        RecentFolders::shared().urls(), [this](const FilePath& folder) { model_.open(folder); });
    welcome_->setObjectName(QStringLiteral("welcome"));
    scanning_ = new ScanningView(texts.scanningMessage);
    scanning_->setObjectName(QStringLiteral("scanningView"));
    for (QWidget* content : std::initializer_list<QWidget*>{welcome_, scanning_}) addContent(content);

    for (auto signal : ListToolModel::changeSignals())
        connect(&model_, signal, this, &ListToolFrame::requestSync);
    // Progress skips the full sync, which would filter and compare whole lists again at each step
    // of a deletion.
    connect(&model_, &ListToolModel::deletionProgressChanged, this,
            [this] { setDeletionProgress(model_.deletionProgress()); });
}

SelectionSet& ListToolView::selection() const { return ticks_->selection(); }

DeleteConfirmation& ListToolView::confirmation() const { return ticks_->confirmation(); }

std::vector<Entry> ListToolView::selectedEntries() const { return ticks_->selectedEntries(); }

// Has to come before the first sync(). The table asks the same question as the bar and the
// confirmation, so all of them refuse a deletion at the same moments.
void ListToolView::setTable(EntryTableView* table) {
    table_ = table;
    table_->setCanDelete([this] { return ticks_->canDelete(); });
    addContent(table_);
}

void ListToolView::addToolbarControl(QWidget* control) {
    QHBoxLayout* bar = toolbar();
    // The first control lands right after the stop button and ahead of the stretch, the next one
    // right after the first, so call order is display order.
    bar->insertWidget(bar->indexOf(lastControl_) + 1, control, 0, Qt::AlignVCenter);
    lastControl_ = control;
    // Made after the rest of the screen, yet reached by Tab where it shows.
    if (control->focusPolicy() == Qt::NoFocus) return;
    // Controls that take no focus move the insertion point but not the Tab chain: after a label
    // and then a button are added, the button sits to the right of the label, yet Tab goes from
    // the stop button straight to it.
    setTabOrder(lastFocusable_, control);
    lastFocusable_ = control;
}

void ListToolView::changeEvent(QEvent* event) {
    ListToolFrame::changeEvent(event);
    // The colour was worked out from the palette of the moment, so a new palette needs it computed
    // again.
    if (event->type() == QEvent::PaletteChange)
        Typography::setTextColor(count_, Colors::secondary(palette()));
}

void ListToolView::chooseFolder() {
    ticks_->chooseFolder([this](const FolderChoice& choice) { model_.handleImport(choice); });
}

void ListToolView::sync() {
    const ToolState& state = model_.state();
    const bool scanning = state.isScanning();
    const bool loaded = state.isLoaded();
    // Without a filter the model's own list is shown: a list of 50,000 entries is not copied on
    // every turn.
    const bool filtering = !model_.searchText().isEmpty();
    const std::vector<Entry> filtered = filtering ? model_.filteredEntries() : std::vector<Entry>{};
    // Both branches are existing lists, so this binds a reference and copies neither; it stays
    // valid as long as the model's list is not replaced during the sync.
    const std::vector<Entry>& shown = filtering ? filtered : model_.entries();

    choose_->setEnabled(!scanning);
    stop_->setVisible(scanning);
    setProgressVisible(scanning);
    export_->setVisible(loaded);
    count_->setVisible(loaded);
    if (loaded) {
        // Many syncs leave the list as it was, a new status message for instance, so it is handed
        // over only when it differs.
        if (export_->entries() != shown) export_->setEntries(shown);
        // The label counts the whole list while the export gets the filtered one: with 120 entries
        // of which 5 match, it still says 120 and gives the size of all 120.
        const QString count = countFormat_.arg(qulonglong(model_.entries().size()))
                                  .arg(QString::fromStdString(SizeFormatter::string(model_.totalSize())));
        count_->setText(count);
        count_->setAccessibleName(count);  // painted text: screen readers need it spelled out
    }

    setStatus(model_.statusMessage(), model_.undoable().has_value(), [this] { model_.undoDeletion(); });
    // Repeated here although the signal also sets it, so that a view built while a deletion is
    // running shows its progress from the first sync.
    setDeletionProgress(model_.deletionProgress());
    ticks_->syncBar(scanning || loaded, shown);

    // False means the table's turn. The unfiltered list is what is tested, so a filter that
    // matches nothing is not mistaken for a scan that has found nothing yet.
    if (!showStateContent(state, !model_.entries().empty(), welcome_, scanning_)) {
        if (table_->entries() != shown) {
            if (filtering) {
                table_->setEntries(std::move(filtered));  // its last use
            } else {
                table_->setEntries(shown);
            }
        }
        showContent(table_);
    }
}

}  // namespace quillmere
