/*
 * Describes the Git finder by identifier, title and symbol, with a factory that builds a new view
 * over the session's own model.
 */
#include "app/Tools/GitRepos/GitReposTool.h"

#include "app/SessionStore.h"
#include "app/Tools/GitRepos/GitReposView.h"

namespace quillmere::GitReposTool {

const ToolDescriptor descriptor{
    QStringLiteral("git-repos"),
    QStringLiteral("Dépôts Git"),
    QStringLiteral("arrow.triangle.branch"),
    [](SessionStore& store) -> QWidget* { return new GitReposView(store.gitRepos); },
};

}  // namespace quillmere::GitReposTool
