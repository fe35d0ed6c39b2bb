/*
 * Sets up the shots of the folder explorer: its welcome page, a table with a finished listing and
 * one still running, and a treemap. `explorer` builds a real main window, puts a scripted source
 * in place of the model's listings, steps down to the wanted folder and yields a single snapshot
 * there. The registering lambdas choose the snapshot's children and counts, and whether the
 * listing ends.
 */
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/SessionStore.h"
#include "app/Settings.h"
#include "app/Shell/MainWindow.h"
#include "app/ToolRegistry.h"
#include "app/Tools/DiskUsage/FolderNavigatorViewModel.h"
#include "core/FileScanner.h"
#include "tests/app/shots/Shots.h"

namespace quillmere::shots {

namespace {

using FileScanner::ScanProgress;

// Has to match the folder `explorer` reaches from the path {"Projets"}, so that the children lie
// inside the folder being listed.
const std::string projects = "/home/camille/Projets";

Entry child(const std::string& folder, const std::string& name, int64_t size, bool isDirectory = false) {
    return Entry{FilePath(folder + "/" + name), name, size, isDirectory, std::nullopt};
}

// The children of ~/Projets sized so far, in the middle of a listing.
std::vector<Entry> projectsSoFar() {
    return {
        child(projects, "quillmere", 8'400'000'000, true),
        child(projects, "site-vitrine", 2'950'000'000, true),
        child(projects, "données brutes (2023).tar.zst", 1'700'000'000),
        child(projects, "maquettes & croquis", 930'000'000, true),
        child(projects, "présentation client.key", 412'000'000),
        child(projects, "notes de réunion.md", 48'000),
        child(projects, ".git", 215'000'000, true),
    };
}

// A home folder with more children than the treemap draws, so its tail folds into one tile.
std::vector<Entry> homeChildren() {
    // The 12 named entries come first, largest to smallest, and the table shot relies on this when
    // it cuts the list to 12.
    const std::string home = "/home/camille";
    std::vector<Entry> entries{
        child(home, "Vidéos", 48'000'000'000, true),
        child(home, "Photos", 31'500'000'000, true),
        child(home, "Projets", 12'300'000'000, true),
        child(home, "Musique", 7'800'000'000, true),
        child(home, "ubuntu-24.04-desktop.iso", 6'100'000'000),
        child(home, "archive-2023.tar.gz", 4'200'000'000),
        child(home, "vacances.mov", 3'400'000'000),
        child(home, "Téléchargements", 2'900'000'000, true),
        child(home, "concert.flac", 1'900'000'000),
        child(home, ".cache", 980'000'000, true),
        child(home, "budget.xlsx", 850'000'000),
        child(home, "mesures.csv", 640'000'000),
    };
    for (int i = 0; i < 240; ++i) {
        // Sizes fall by 300'000 a step, from 90'000'000 to 18'300'000 at i = 239, so they stay
        // positive and below all the named entries. The whole list has 252 entries.
        entries.push_back(child(home, "journal-" + std::to_string(i) + ".log", 90'000'000 - i * 300'000));
    }
    return entries;
}

// The window on the explorer, whose listings are scripted: `snapshot` of the folder `path` below
// the root ~, ending the listing when `ends`. The listings stay open as long as the window.
QWidget* explorer(bool treemap, const std::vector<std::string>& path, ScanProgress snapshot, bool ends) {
    // Set before the window is made, and it outlasts this call, which is why each caller passes
    // its own value.
    Settings::setDiskUsageTreemap(treemap);
    auto* window = new MainWindow(ToolRegistry::all());
    FolderNavigatorViewModel& model = window->contentView()->store().diskUsage;
    // Shared with the source lambda, which is still in use after this function returns; the
    // producers kept here hold the listings open.
    auto producers = std::make_shared<std::vector<StreamProducer<ScanProgress>>>();
    model.setStreamSource([producers](const FilePath&, bool) {
        auto [stream, producer] = makeStream<ScanProgress>(StreamBuffering::Unbounded);
        producers->push_back(producer);
        return stream;
    });
    // With scripted listings there is nothing to invalidate, so this step does nothing.
    model.setCacheInvalidation([](const FilePath&) {});
    std::string folder = "/home/camille";
    model.open(FilePath(folder));
    for (const std::string& name : path) {
        folder += "/" + name;
        // Goes down one level as if the folder's row had been activated, and each step asks the
        // source for another listing.
        model.activate(Entry{FilePath(folder), name, 0, true, std::nullopt});
    }
    // The last producer belongs to the deepest folder, and `open` ensures there is at least one.
    // Listings of the folders above it get no snapshot.
    producers->back().yield(std::move(snapshot));
    if (ends) producers->back().finish();
    window->contentView()->setSelectedToolId(QStringLiteral("disk-usage"));
    return window;
}

const bool registered = [] {
    add({QStringLiteral("disk-usage-welcome"), [] {
             addRecentFolders();
             return toolWindow(QStringLiteral("disk-usage"));
         }});
    add({QStringLiteral("disk-usage-table"), [] {
             std::vector<Entry> all = homeChildren();
             all.resize(12);
             // Read before `all` is moved into the snapshot, since its size could not be relied on
             // afterwards.
             const auto count = static_cast<int64_t>(all.size());
             return explorer(false, {}, ScanProgress{std::move(all), count, count, false}, true);
         }});
    add({QStringLiteral("disk-usage-table-listing"), [] {
             std::vector<Entry> soFar = projectsSoFar();
             const auto count = static_cast<int64_t>(soFar.size());
             // Seven children against a total of 12, with the stream left open, give a listing
             // caught partway.
             return explorer(false, {"Projets"}, ScanProgress{std::move(soFar), count, 12, false}, false);
         }});
    add({QStringLiteral("disk-usage-treemap"), [] {
             std::vector<Entry> all = homeChildren();
             const auto count = static_cast<int64_t>(all.size());
             return explorer(true, {}, ScanProgress{std::move(all), count, count, false}, true);
         }});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
