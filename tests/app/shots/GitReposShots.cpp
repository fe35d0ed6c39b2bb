/*
 * Sets up the shots of the Git repositories tool: its welcome page, a search that has measured
 * nothing yet and a finished list. `searchedWindow` opens a folder in a real window with a
 * scripted search and sends it one snapshot made from the start of a sorted sample.
 */
#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/SessionStore.h"
#include "app/Shell/MainWindow.h"
#include "app/Tools/GitRepos/GitReposViewModel.h"
#include "tests/app/shots/Shots.h"
#include "tests/app/support/ScriptedStream.h"

namespace quillmere::shots {

namespace {

using Progress = FileScanner::ScanProgress;

std::vector<Entry> sampleRepositories() {
    const std::vector<std::pair<std::string, int64_t>> repositories{
        {"Projets/moteur-de-jeu", 4'812'000'000},
        {"Projets/clients/site-vitrine", 312'400'000},
        {"Projets/perso/site-vitrine", 41'250'000},
        {"Projets/outils/dotfiles", 2'400'000},
        {"Documents/thèse en cours (version & annexes)", 96'000'000},
        {"Projets/archives/2019/prototype-application-mobile-avec-un-nom-très-long", 1'120'000'000},
        {"Projets/noyau", 2'980'000'000},
    };
    std::vector<Entry> entries;
    // All entries are named ".git", so only the path tells them apart; two of the repositories
    // even share the folder name site-vitrine.
    for (const auto& [relative, size] : repositories) {
        entries.push_back(
            Entry{FilePath("/home/camille/" + relative + "/.git"), ".git", size, true, std::nullopt});
    }
    // Sorted before `searchedWindow` cuts the list, so a smaller `measured` keeps the largest
    // ones.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; });
    return entries;
}

MainWindow* searchedWindow(std::size_t measured, bool finished) {
    MainWindow* window = toolWindow(QStringLiteral("git-repos"));
    GitReposViewModel& model = window->contentView()->store().gitRepos;
    testing::ScriptedSource<Progress, const std::set<std::string>&, const FilePath&> searches;
    model.setStreamSource(searches.source());
    model.open(FilePath("/home/camille"));
    std::vector<Entry> entries = sampleRepositories();
    // Read before the cut, so the total stays 7 even when no entry is kept.
    const int64_t total = int64_t(entries.size());
    // `measured` must not exceed the sample's size, or blank entries would be added at the end.
    entries.resize(measured);
    // With `measured` at 0 the snapshot is {no entries, 0, 7, true}; with 7 it is {7 entries, 7,
    // 7, false}.
    searches.last().push(Progress{entries, measured == 0 ? 0 : int64_t(measured), total, measured == 0});
    if (finished) searches.last().finish();
    testing::deliverPending();
    return window;
}

const bool registered = [] {
    add({QStringLiteral("git-repos-welcome"), [] {
             addRecentFolders();
             return toolWindow(QStringLiteral("git-repos"));
         }});
    add({QStringLiteral("git-repos-discovering"), [] { return searchedWindow(0, false); }});
    add({QStringLiteral("git-repos-loaded"), [] { return searchedWindow(7, true); }});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
