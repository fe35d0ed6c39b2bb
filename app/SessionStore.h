#pragma once

#include "app/Tools/BuildCaches/BuildCachesViewModel.h"
#include "app/Tools/Dashboard/DashboardViewModel.h"
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"
#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "app/Tools/GitRepos/GitReposViewModel.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "app/Tools/NodeModules/NodeModulesViewModel.h"

namespace quillmere {

// The view models of one window, one per tool, made together when the window opens and released
// with it. A tool's view is rebuilt on every selection; its model lives here, so results and a
// running scan survive visits to other tools. Caches and the recent folders are process-wide and
// not held here.
//
// The members are never replaced; they are made in declaration order, which is: dashboard,
// diskUsage, nodeModules, largeFiles, buildCaches, duplicates, gitRepos (not the sidebar order).
class SessionStore {
public:
    SessionStore() = default;
    SessionStore(const SessionStore&) = delete;
    SessionStore& operator=(const SessionStore&) = delete;

    DashboardViewModel dashboard;
    FolderNavigatorViewModel diskUsage;
    NodeModulesViewModel nodeModules;
    LargeFilesViewModel largeFiles;
    BuildCachesViewModel buildCaches;
    DuplicatesViewModel duplicates;
    GitReposViewModel gitRepos;
};

}  // namespace quillmere
