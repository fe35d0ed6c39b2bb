/*
 * Registers four shots of the node_modules finder before main() runs: the welcome screen,
 * discovery under way, sizing under way and the finished list. Nothing is built until the renderer
 * calls a shot's function. For the last three, finder() puts a scripted search behind the model of
 * the real window, opens a folder and pushes one progress snapshot, so the view shows a chosen
 * moment without depending on a disk.
 */
#include <QWidget>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/SessionStore.h"
#include "app/Shell/MainWindow.h"
#include "app/Tools/NodeModules/NodeModulesViewModel.h"
#include "tests/app/shots/Shots.h"
#include "tests/app/support/ScriptedStream.h"

namespace quillmere::shots {

namespace {

using namespace std::chrono;
using Progress = FileScanner::ScanProgress;

// The searches of every shot; they stay open so a shot can show a search still running.
testing::ScriptedSource<Progress, const std::set<std::string>&, const FilePath&>& searches() {
    // Allocated once and never deleted, so searches left open are not torn down during static
    // destruction.
    static auto& source =
        *new testing::ScriptedSource<Progress, const std::set<std::string>&, const FilePath&>;
    return source;
}

// A folder of projects: clients' apps, side projects, a few forgotten for months.
std::vector<Entry> projects() {
    const auto now = system_clock::now();
    const struct {
        const char* path;
        int64_t size;
        int days;
    } rows[]{
        {"clients/acme/tableau-de-bord-ventes-europe-2023", 812'000'000, 410},
        {"clients/acme/site-vitrine", 356'400'000, 3},
        {"perso/blog", 241'900'000, 95},
        {"clients/boulangerie-martin/commande-en-ligne", 198'300'000, 21},
        {"oss/quillmere-docs", 174'000'000, 1},
        {"formation/react-avance/exercices/chapitre-12", 133'700'000, 250},
        {"perso/jeu-de-la-vie", 92'100'000, 40},
        {"clients/acme/api", 64'800'000, 0},
        {"archives/2021/prototype", 38'200'000, 800},
        {"oss/petit-outil", 12'600'000, -1},
    };
    std::vector<Entry> entries;
    for (const auto& row : rows) {
        Entry entry;
        entry.url = FilePath(std::string("/home/camille/Projets/") + row.path + "/node_modules");
        entry.name = "node_modules";
        entry.sizeBytes = row.size;
        entry.isDirectory = true;
        // The extra half hour keeps ages off an exact day boundary: 0 days gives 30 minutes ago,
        // 95 days gives 95 days and 30 minutes. The row with -1 skips this line, so its entry goes
        // without a date.
        if (row.days >= 0) entry.modifiedAt = now - hours(24 * row.days) - minutes(30);
        entries.push_back(entry);
    }
    return entries;
}

// The window on the finder, whose search has sent `snapshot` (and ended when `finished`).
QWidget* finder(Progress snapshot, bool finished) {
    MainWindow* window = toolWindow(QStringLiteral("node-modules"));
    NodeModulesViewModel& model = window->contentView()->store().nodeModules;
    // The scripted source has to be in place before open() starts the search, because last() below
    // picks the newest search of that source.
    model.setStreamSource(searches().source());
    model.setThreshold(AgeThreshold::threeMonths);
    model.open(FilePath("/home/camille/Projets"));
    searches().last().push(std::move(snapshot));
    if (finished) searches().last().finish();
    testing::deliverPending();
    return window;
}

const bool registered = [] {
    add({QStringLiteral("node-modules-welcome"), [] {
             addRecentFolders();
             return toolWindow(QStringLiteral("node-modules"));
         }});
    add({QStringLiteral("node-modules-discovery"), [] { return finder({{}, 0, 37, true}, false); }});
    add({QStringLiteral("node-modules-sizing"), [] {
             std::vector<Entry> measured = projects();
             // The rows run from largest to smallest, so this keeps the four largest, in step with
             // the 4 and 10 of the snapshot.
             measured.resize(4);
             return finder({measured, 4, 10, false}, false);
         }});
    add({QStringLiteral("node-modules-list"), [] { return finder({projects(), 10, 10, false}, true); }});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
