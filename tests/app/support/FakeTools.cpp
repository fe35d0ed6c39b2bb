#include "tests/app/support/FakeTools.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <map>
#include <utility>

#include "app/Widgets/ContentUnavailableView.h"

namespace quillmere::testing {

namespace {

// Views hold references into this map. Adding to a std::map leaves existing references valid, but
// clearing it does not, so views must be deleted before resetFakeModels().
std::map<std::pair<const SessionStore*, QString>, FakeModel>& models() {
    static auto& all = *new std::map<std::pair<const SessionStore*, QString>, FakeModel>;
    return all;
}

}  // namespace

FakeToolView::FakeToolView(FakeModel& model, const QString& title, const QString& searchPrompt,
                           const QString& symbol)
    : model_(model) {
    setTitle(title);
    setSearchPrompt(searchPrompt);
    setSearchText(model.searchText);
    // Connected after the stored text is restored, so only later changes are written back to the
    // model.
    connect(this, &ToolPage::searchTextChanged, this,
            [this](const QString& text) { model_.searchText = text; });

    tick_ = new QCheckBox(QStringLiteral("Coché"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new ContentUnavailableView(symbol, title, QStringLiteral("Vue de démonstration de l'outil."), this),
        1);
    layout->addWidget(tick_, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
}

// The first request for a store and id creates a default model; later ones return the same object.
FakeModel& fakeModel(SessionStore& store, const QString& toolId) { return models()[{&store, toolId}]; }

void resetFakeModels() { models().clear(); }

ToolDescriptor fakeTool(const QString& id, const QString& name, const QString& icon,
                        const QString& searchPrompt) {
    // The strings are captured by value because the descriptor outlives the arguments of this
    // call.
    return ToolDescriptor{id, name, icon, [id, name, icon, searchPrompt](SessionStore& store) -> QWidget* {
                              return new FakeToolView(fakeModel(store, id), name, searchPrompt, icon);
                          }};
}

std::vector<ToolDescriptor> sampleTools() {
    const QString filter = QStringLiteral("Filtrer par chemin");
    return {
        fakeTool(QStringLiteral("dashboard"), QStringLiteral("Tableau de bord"), QStringLiteral("chart.pie")),
        fakeTool(QStringLiteral("disk-usage"), QStringLiteral("Espace disque"),
                 QStringLiteral("internaldrive"), QStringLiteral("Filtrer par nom")),
        fakeTool(QStringLiteral("node-modules"), QStringLiteral("node_modules"),
                 QStringLiteral("shippingbox"), filter),
        fakeTool(QStringLiteral("large-files"), QStringLiteral("Gros fichiers"),
                 QStringLiteral("doc.text.magnifyingglass"), filter),
        fakeTool(QStringLiteral("duplicates"), QStringLiteral("Doublons"), QStringLiteral("doc.on.doc"),
                 filter),
        fakeTool(QStringLiteral("build-caches"), QStringLiteral("Caches de build"), QStringLiteral("hammer"),
                 filter),
        fakeTool(QStringLiteral("git-repos"), QStringLiteral("Dépôts Git"),
                 QStringLiteral("arrow.triangle.branch"), filter),
    };
}

}  // namespace quillmere::testing
