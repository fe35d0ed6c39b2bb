// quillmere-ui-bench git-repos FOLDER: "Dépôts Git" over FOLDER, from the opening to the final list.

#include "app/Tools/GitRepos/GitReposView.h"
#include "app/Tools/GitRepos/GitReposViewModel.h"
#include "bench/ui/FolderSearchUiBench.h"
#include "bench/ui/UiBenchCommand.h"

namespace quillmere::uibench {

namespace {

int gitRepos(const UiInvocation& invocation) {
    GitReposViewModel model;
    GitReposView view(model);
    return runFolderSearch(model, view, invocation);
}

const UiBenchRegistration gitReposCommand({QStringLiteral("git-repos"),
                                           QStringLiteral("FOLDER [--trash-all]"), gitRepos});

}  // namespace

}  // namespace quillmere::uibench
