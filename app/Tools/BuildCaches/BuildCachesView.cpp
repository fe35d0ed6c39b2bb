/*
 * Adds an ecosystem filter to the shared folder search screen. Ticking a menu item calls the
 * model, whose enabledEcosystemsChanged signal requests a sync, and sync() then rewrites the
 * button's count and the ticks from the model's set. The ticks thus follow the model, which holds
 * the only record of what is enabled. Each action carries its ecosystem's raw value, and both the
 * recolouring and the sync look the ecosystem up again from it.
 */
#include "app/Tools/BuildCaches/BuildCachesView.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSignalBlocker>

#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Tools/BuildCaches/BuildCachesViewModel.h"
#include "app/Tools/BuildCaches/Ecosystem.h"
#include "app/Tools/BuildCaches/ToggleMenuStyle.h"
#include "app/Widgets/ToolbarButton.h"

namespace quillmere {

namespace {

FolderSearchView::Texts screenTexts() {
    FolderSearchView::Texts texts;
    texts.title = QStringLiteral("Caches de build");
    texts.foundNoun = QStringLiteral("dossiers");
    // The two placeholders stay unfilled here; the text is handed to the base view as a format.
    texts.countFormat = QStringLiteral("%1 trouvés · %2");
    texts.exportName = QStringLiteral("caches-de-build");
    texts.scanningMessage = QStringLiteral("Recherche des caches…");
    texts.welcomeIcon = QStringLiteral("hammer");
    texts.welcomeTitle = QStringLiteral("Récupérez l'espace des caches de build");
    texts.welcomeMessage = QStringLiteral(
        "Choisissez un dossier de code pour trouver les caches et artefacts régénérables (node_modules, "
        "target, dist, .gradle…) à travers vos écosystèmes.");
    texts.welcomeHint =
        QStringLiteral("Astuce : filtrez les écosystèmes, puis cochez ce que vous voulez nettoyer.");
    return texts;
}

FoundFolderTable::Options tableOptions() {
    FoundFolderTable::Options options;
    // symbol is static, so its address is an ordinary function pointer and needs no view behind
    // it.
    options.symbol = &BuildCachesView::symbol;
    return options;
}

// A menu item's symbol, which also follows its tick: the accent when ticked, the secondary colour
// when not, and the highlighted text colour on the hovered item, whose background is the accent.
QIcon toggleIcon(const QString& symbol, const QPalette& palette) {
    constexpr int size = 16;
    // The Active group is named so that the colour does not vary with the palette's current group.
    const QColor hovered = palette.color(QPalette::Active, QPalette::HighlightedText);
    QIcon icon;
    // Each ratio adds four pixmaps, normal and hovered for ticked and unticked, so the icon holds
    // eight and stays sharp on screens at double density.
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(SymbolIcon::pixmap(symbol, size, Colors::accent(palette), ratio), QIcon::Normal,
                       QIcon::On);
        icon.addPixmap(SymbolIcon::pixmap(symbol, size, Colors::secondary(palette), ratio), QIcon::Normal,
                       QIcon::Off);
        for (const QIcon::State state : {QIcon::On, QIcon::Off}) {
            icon.addPixmap(SymbolIcon::pixmap(symbol, size, hovered, ratio), QIcon::Active, state);
        }
    }
    return icon;
}

}  // namespace

QString BuildCachesView::menuText(std::size_t enabled) {
    // The cast settles which arg overload is used, whatever integer type std::size_t is on the
    // platform.
    return QStringLiteral("Écosystèmes (%1)").arg(qulonglong(enabled));
}

QString BuildCachesView::symbol(const Entry& entry) {
    // A folder named "target" gets "gearshape.2"; one named "Target" matches nothing and gets the
    // fallback.
    const std::optional<Ecosystem> ecosystem = Ecosystem::first(entry.name);
    return ecosystem ? ecosystem->icon() : QStringLiteral("shippingbox.fill");
}

BuildCachesView::BuildCachesView(BuildCachesViewModel& model, QWidget* parent)
    : FolderSearchView(model, screenTexts(), tableOptions(), EntryActions::revealing(), parent),
      model_(model) {
    // A menu of toggles that stays usable while a search runs; every item can be turned off.
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ecosystemMenu"));
    // A check beside each symbol, as desktop menus show toggles.
    auto* style = new ToggleMenuStyle;
    // setStyle() does not take ownership, so the menu is made the style's parent and deletes it.
    style->setParent(menu_);
    menu_->setStyle(style);
    for (const Ecosystem ecosystem : Ecosystem::allCases()) {
        QAction* item = menu_->addAction(ecosystem.displayName());
        item->setCheckable(true);
        // applyMenuColors() and sync() turn this text back into an ecosystem and dereference the
        // result unchecked, so an action added to this menu must carry a valid raw value.
        item->setData(ecosystem.rawValue());
        connect(item, &QAction::toggled, this,
                [this, ecosystem](bool on) { model_.setEcosystemEnabled(ecosystem, on); });
    }
    // The count of 0 only holds the place until the sync at the end of the constructor.
    menuButton_ = new ToolbarButton(SymbolIcon::icon("line.3.horizontal.decrease.circle"), menuText(0), this);
    menuButton_->setObjectName(QStringLiteral("ecosystemButton"));
    menuButton_->setMenu(menu_);
    menuButton_->setToolTip(QStringLiteral("Choisir les écosystèmes à rechercher"));
    addToolbarControl(menuButton_);

    applyMenuColors();

    connect(&model_, &BuildCachesViewModel::enabledEcosystemsChanged, this, &ListToolFrame::requestSync);
    syncNow();
}

void BuildCachesView::changeEvent(QEvent* event) {
    FolderSearchView::changeEvent(event);
    // The icons are pixmaps already painted in the old colours, so a new palette means making them
    // again.
    if (event->type() == QEvent::PaletteChange) applyMenuColors();
}

void BuildCachesView::applyMenuColors() {
    for (QAction* item : menu_->actions()) {
        item->setIcon(toggleIcon(Ecosystem::fromRawValue(item->data().toString())->icon(), palette()));
    }
}

void BuildCachesView::sync() {
    FolderSearchView::sync();
    const std::set<Ecosystem>& enabled = model_.enabledEcosystems();
    menuButton_->setFullText(menuText(enabled.size()));
    for (QAction* item : menu_->actions()) {
        // Without the blocker, setChecked() would emit toggled and send the change back to the
        // model, altering the set being read here.
        const QSignalBlocker blocker(item);
        item->setChecked(enabled.contains(*Ecosystem::fromRawValue(item->data().toString())));
    }
}

}  // namespace quillmere
