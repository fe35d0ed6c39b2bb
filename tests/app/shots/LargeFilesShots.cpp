/*
 * Sets up the shots of the large-files tool: welcome page, walk in progress, loaded list, filtered
 * list and error. `walkingWindow` does the shared work of opening a folder in a real window and
 * delivering one scripted snapshot; the loaded and filtered shots then act on the window it
 * returns. The files on disk hold a single character, and only their entries claim large sizes.
 */
#include <QLineEdit>

#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/ListTool/SelectionSet.h"
#include "app/Platform/Platform.h"
#include "app/SessionStore.h"
#include "app/Shell/HeaderStrip.h"
#include "app/Shell/MainWindow.h"
#include "app/Tools/LargeFiles/LargeFilesView.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "tests/app/shots/Shots.h"
#include "tests/app/support/ScriptedStream.h"
#include "tests/support/TempDir.h"

namespace quillmere::shots {

namespace {

using Progress = FileScanner::ScanProgress;

// Real files (so the Trash really takes them), listed with the sizes a full home folder would have.
std::vector<Entry> sampleFiles() {
    // One folder serves all the shots of a run, so a file deleted for one of them is gone when the
    // next asks for the sample.
    static const testing::TempDir home;
    const std::vector<std::pair<std::string, int64_t>> files{
        {"Vidéos/Film de vacances 2023.mov", 8'412'000'000},
        {"Téléchargements/ubuntu-24.04-desktop-amd64.iso", 5'720'000'000},
        {"Sauvegardes/sauvegarde-complete-2023.tar.gz", 4'210'000'000},
        {"Projets/jeu/Build/cache.bin", 2'980'000'000},
        {"Musique/concert intégral.flac", 1'312'000'000},
        {"Photos/Islande/panorama-raw.dng", 812'400'000},
        {"Téléchargements/Rapport annuel <final> & annexes.pdf", 248'200'000},
        {"Projets/site/node_modules/.cache/bundle.js", 96'000'000},
        {"Documents/budget 2024.xlsx", 41'250'000},
        {"Musique/podcast-episode-112.mp3", 38'900'000},
        {"Documents/mesures.sqlite", 12'600'000},
        {"Photos/portrait.heic", 4'800'000},
    };
    std::vector<Entry> entries;
    for (const auto& [relative, size] : files) {
        const std::string path = "camille/" + relative;
        // Writes back only what is missing, such as the file that the loaded shot sends to the
        // Trash.
        if (!testing::exists(home / path)) home.writeFile(path, "x");
        entries.push_back(Entry{home / path, FilePath(relative).lastComponent(), size, false, std::nullopt});
    }
    return entries;
}

MainWindow* largeFilesWindow() { return toolWindow(QStringLiteral("large-files")); }

LargeFilesViewModel& model(MainWindow* window) { return window->contentView()->store().largeFiles; }

// The window with a walk of a sample folder under way, `shown` snapshot entries listed.
MainWindow* walkingWindow(std::size_t shown, int64_t examined, bool finished) {
    MainWindow* window = largeFilesWindow();
    testing::ScriptedSource<Progress, const FilePath&, int64_t> walks;
    model(window).setStreamSource(walks.source());
    std::vector<Entry> entries = sampleFiles();
    // The sample is in falling order of size, so this keeps the largest. `shown` may be 12 at
    // most, as more would add blank entries.
    entries.resize(shown);
    // Going up twice from camille/Vidéos/Film de vacances 2023.mov gives the sample's home folder,
    // which works because the first file lies exactly one folder deep. With no entries there is
    // nothing to start from, hence the fixed path.
    model(window).open(entries.empty() ? FilePath("/home/camille") : entries.front().url.parent().parent());
    // The last flag stays true as long as the walk is not finished.
    walks.last().push(Progress{entries, examined, examined, !finished});
    if (finished) walks.last().finish();
    testing::deliverPending();
    return window;
}

const bool registered = [] {
    add({QStringLiteral("large-files-welcome"), [] {
             addRecentFolders();
             return largeFilesWindow();
         }});
    add({QStringLiteral("large-files-scanning-empty"), [] { return walkingWindow(0, 0, false); }});
    add({QStringLiteral("large-files-scanning"), [] { return walkingWindow(7, 184'203, false); }});
    add({QStringLiteral("large-files-loaded"), [] {
             MainWindow* window = walkingWindow(12, 412'977, true);
             // The cast works only because `toolWindow` has already put the large-files page on
             // screen.
             auto* view = qobject_cast<LargeFilesView*>(window->contentView()->detailView());
             const std::vector<Entry>& entries = model(window).entries();
             // One file already in the Trash (the banner offers to undo it), two more ticked.
             model(window).deleteSelected({entries[3].url}, false);
             // The entries are read from the model again after the deletion. Indexes 0 and 2 come
             // before the deleted 3, so they mean the same files whether or not that row has gone.
             view->selection().insert(model(window).entries()[0].url);
             view->selection().insert(model(window).entries()[2].url);
             testing::deliverPending();
             return window;
         }});
    add({QStringLiteral("large-files-filtered"), [] {
             MainWindow* window = walkingWindow(12, 412'977, true);
             // The word is in none of the file names, only in the folder of two entries, where it
             // has a capital. Rows remain only if the filter looks at the path and ignores case.
             window->contentView()->detailHeader()->searchField()->setText(QStringLiteral("musique"));
             testing::deliverPending();
             return window;
         }});
    add({QStringLiteral("large-files-error"), [] {
             MainWindow* window = largeFilesWindow();
             // The choice carries an error text and no folder, so there is nothing to walk and no
             // scripted source is needed.
             model(window).handleImport(
                 FolderChoice{{}, QStringLiteral("Le dossier n'est plus accessible.")});
             testing::deliverPending();
             return window;
         }});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
