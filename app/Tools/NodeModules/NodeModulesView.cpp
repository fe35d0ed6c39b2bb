/*
 * Builds the node_modules screen: the shared folder-search view plus an age picker and a button
 * for old folders. A pick goes to the model's setThreshold(); thresholdChanged then requests a
 * sync of the toolbar and refreshes the table's highlights. Highlights, button text and deletion
 * list each read the model's clock on their own, so they can differ over a folder that crosses the
 * threshold in between. The button ticks the old folders and opens the confirmation; it deletes
 * nothing itself.
 */
#include "app/Tools/NodeModules/NodeModulesView.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <initializer_list>
#include <vector>

#include "app/DeleteConfirmation.h"
#include "app/ExportButton.h"
#include "app/ListTool/ListToolSelection.h"
#include "app/ListTool/SelectionSet.h"
#include "app/Style/SymbolIcon.h"
#include "app/Tools/NodeModules/NodeModulesViewModel.h"
#include "app/Widgets/ToolbarButton.h"
#include "core/SizeFormatter.h"

namespace quillmere {

namespace {

FolderSearchView::Texts screenTexts() {
    FolderSearchView::Texts texts;
    texts.title = QStringLiteral("node_modules");
    texts.foundNoun = QStringLiteral("node_modules");
    texts.countFormat = QStringLiteral("%1 trouvés · %2");
    texts.exportName = QStringLiteral("node_modules");
    texts.scanningMessage = QStringLiteral("Recherche des node_modules…");
    texts.welcomeIcon = QStringLiteral("shippingbox");
    texts.welcomeTitle = QStringLiteral("Faites le ménage dans vos node_modules");
    texts.welcomeMessage = QStringLiteral(
        "Choisissez un dossier de projets pour trouver tous les node_modules. Les dossiers les plus "
        "anciens, souvent oubliés, sont mis en avant.");
    texts.welcomeHint =
        QStringLiteral("Astuce : « Supprimer anciens » coche d'un coup les dossiers oubliés.");
    return texts;
}

// Both callbacks keep a reference to the model, which must therefore outlive the table using these
// options.
FoundFolderTable::Options tableOptions(const NodeModulesViewModel& model) {
    FoundFolderTable::Options options;
    options.showsModified = true;
    options.badge = QStringLiteral("ancien");
    // Each cell judges its row with the time at which it is drawn.
    options.isHighlighted = [&model](const Entry& entry) { return model.isOld(entry, model.now()); };
    options.now = [&model] { return model.now(); };
    return options;
}

QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

}  // namespace

QString NodeModulesView::label(AgeThreshold threshold) {
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // here when a case is added.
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

QString NodeModulesView::oldFoldersText(std::size_t count, int64_t totalSize) {
    // The two-argument arg() fills both markers in one pass, so the inserted texts are not
    // searched for markers themselves.
    return QStringLiteral("Supprimer anciens (%1 · %2)")
        .arg(QString::number(qulonglong(count)), sizeText(totalSize));
}

NodeModulesView::NodeModulesView(NodeModulesViewModel& model, QWidget* parent)
    : FolderSearchView(model, screenTexts(), tableOptions(model), EntryActions::revealing(), parent),
      model_(model) {
    table()->setAccessibleName(QStringLiteral("node_modules trouvés"));

    thresholdTitle_ = new QLabel(QStringLiteral("Ancien après"), this);
    threshold_ = new QComboBox(this);
    threshold_->setObjectName(QStringLiteral("thresholdPicker"));
    threshold_->setAccessibleName(QStringLiteral("Ancien après"));
    threshold_->setToolTip(
        QStringLiteral("Au-delà de cette ancienneté, un node_modules est marqué « ancien »"));
    threshold_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    threshold_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    thresholdTitle_->setBuddy(threshold_);
    // Items follow allCases(), so an item's index is both the position the handler looks up and
    // the enum value sync() selects. Index 2 is threeMonths in all three; reordering one list
    // means reordering the others.
    for (const AgeThreshold threshold : AgeThreshold::allCases()) threshold_->addItem(label(threshold));
    // activated, not currentIndexChanged: choosing the shown age again is an assignment too.
    connect(threshold_, &QComboBox::activated, this,
            [this](int index) { model_.setThreshold(AgeThreshold::allCases()[std::size_t(index)]); });

    // Created without text: sync() writes the count and size when there are old folders and hides
    // the button when there are none.
    deleteOld_ = new ToolbarButton(SymbolIcon::icon("clock.badge.xmark"), QString(), this);
    deleteOld_->setObjectName(QStringLiteral("deleteOldButton"));
    deleteOld_->setToolTip(QStringLiteral("Sélectionne et propose de supprimer les node_modules anciens"));
    connect(deleteOld_, &QPushButton::clicked, this, &NodeModulesView::deleteOldFolders);

    for (QWidget* control : std::initializer_list<QWidget*>{thresholdTitle_, threshold_, deleteOld_})
        addToolbarControl(control);

    connect(&model_, &NodeModulesViewModel::thresholdChanged, this, &ListToolFrame::requestSync);
    // A new threshold leaves the rows as they are and changes only how they are judged, so the
    // highlights get their own refresh.
    connect(&model_, &NodeModulesViewModel::thresholdChanged, table(), &FoundFolderTable::refreshHighlights);
    syncNow();
}

void NodeModulesView::deleteOldFolders() {
    // Asked again here although sync() disables the button, since the state may have moved on
    // after the last sync.
    if (!listSelection().canDelete()) return;
    // One reading of the clock, so the ticks and the question name the same folders.
    const std::vector<Entry> oldFolders = model_.oldEntries();
    SelectionSet::Paths old;
    for (const Entry& entry : oldFolders) old.insert(entry.url);
    // Replaces the ticks instead of adding to them, so a recent folder ticked earlier does not
    // stay ticked beside a question that leaves it out.
    selection().replace(std::move(old));
    confirmation().request(PendingDeletion::many(oldFolders));
}

void NodeModulesView::sync() {
    FolderSearchView::sync();
    {
        const QSignalBlocker blocker(threshold_);
        threshold_->setCurrentIndex(int(model_.threshold().value()));
    }
    // In a state other than loaded the list is empty, which hides the button below.
    const std::vector<Entry> old = model_.state().isLoaded() ? model_.oldEntries() : std::vector<Entry>{};
    deleteOld_->setVisible(!old.empty());
    deleteOld_->setEnabled(listSelection().canDelete());
    if (!old.empty()) {
        int64_t oldSize = 0;  // of this list: another reading of the clock might judge otherwise
        for (const Entry& entry : old) oldSize += entry.sizeBytes;
        deleteOld_->setFullText(oldFoldersText(old.size(), oldSize));
    }
}

}  // namespace quillmere
