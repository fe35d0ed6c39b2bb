/*
 * Adapts the shared folder-search screen to Git repositories. Free functions build the texts,
 * table options and row actions for the base constructor; the constructor body then gives the
 * table its two-line cell and a matching row height. Found entries are ".git" folders, so
 * activating and revealing are redirected to the parent folder.
 */
#include "app/Tools/GitRepos/GitReposView.h"

#include <QHeaderView>

#include "app/Platform/Platform.h"
#include "app/Tools/GitRepos/GitRepoCellDelegate.h"
#include "app/Tools/GitRepos/GitReposViewModel.h"

namespace quillmere {

namespace {

FolderSearchView::Texts screenTexts() {
    FolderSearchView::Texts texts;
    texts.title = QStringLiteral("Dépôts Git");
    texts.foundNoun = QStringLiteral("dépôts");
    texts.stopHelp = QStringLiteral("Interrompre le scan");
    texts.countFormat = QStringLiteral("%1 dépôts · %2");
    texts.exportName = QStringLiteral("depots-git");
    texts.scanningMessage = QStringLiteral("Recherche des dépôts Git…");
    texts.welcomeIcon = QStringLiteral("arrow.triangle.branch");
    texts.welcomeTitle = QStringLiteral("Trouvez les dépôts Git lourds");
    texts.welcomeMessage = QStringLiteral(
        "Choisissez un dossier de projets pour repérer les dossiers .git dont l'historique pèse le plus — "
        "candidats à un nettoyage (git gc) ou à l'archivage.");
    texts.welcomeHint =
        QStringLiteral("Supprimer un .git retire l'historique de version mais garde vos fichiers.");
    return texts;
}

FoundFolderTable::Options tableOptions() {
    FoundFolderTable::Options options;
    options.pathTitle = QStringLiteral("Dépôt");
    options.symbol = [](const Entry&) { return QStringLiteral("arrow.triangle.branch"); };
    return options;
}

// The row is the ".git" folder; what the user is shown is the repository holding it.
EntryActions repositoryActions() {
    // Captures nothing, so the copies kept in both callbacks stay valid after this function
    // returns. For "/p/app/.git" it reveals "/p/app".
    const auto revealRepository = [](const Entry& entry) {
        Platform::current().reveal(GitReposViewModel::repository(entry));
    };
    EntryActions result = EntryActions::revealing(QStringLiteral("Supprimer le .git…"));
    result.onActivate = revealRepository;
    result.onReveal = revealRepository;
    return result;
}

}  // namespace

GitReposView::GitReposView(GitReposViewModel& model, QWidget* parent)
    : FolderSearchView(model, screenTexts(), tableOptions(), repositoryActions(), parent) {
    FoundFolderTable* rows = table();
    // Parented to the table, which therefore deletes it; Qt's views do not take ownership of their
    // delegates.
    rows->setColumnDelegate(FoundFolderTable::pathColumn, new GitRepoCellDelegate(rows));
    const int height = GitRepoCellDelegate::rowHeight(rows->font());
    // The same height serves as minimum and default, so rows start tall enough for both lines and
    // cannot be dragged below that.
    rows->verticalHeader()->setMinimumSectionSize(height);
    rows->verticalHeader()->setDefaultSectionSize(height);
    syncNow();
}

}  // namespace quillmere
