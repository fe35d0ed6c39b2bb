/*
 * Sets up the shots of the duplicate finder, from the welcome page through a search in progress to
 * full, truncated and empty results. DuplicatesWindow is a real main window with a scripted
 * search: `search` opens a folder, yields the given snapshots and then brings up the tool. The
 * groups are invented, except for one pair of files written to disk so that one of them can really
 * be deleted.
 */
#include <sys/stat.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/ListTool/SelectionSet.h"
#include "app/SessionStore.h"
#include "app/Shell/MainWindow.h"
#include "app/ToolRegistry.h"
#include "app/Tools/Duplicates/DuplicatesView.h"
#include "app/Tools/Duplicates/DuplicatesViewModel.h"
#include "core/Stream.h"
#include "core/Trash.h"
#include "tests/app/shots/Shots.h"
#include "tests/support/TempDir.h"

namespace quillmere::shots {

namespace {

using Progress = DuplicateFinder::DuplicateProgress;

// Copies in a group share one size, as equal files must. The shown name is the last part of each
// path and may differ between copies, as in the film group.
DuplicateGroup copies(const std::string& id, int64_t size, const std::vector<std::string>& paths) {
    std::vector<Entry> entries;
    for (const std::string& path : paths) {
        const FilePath url("/home/camille/" + path);
        entries.push_back(Entry{url, url.lastComponent(), size, false, std::nullopt});
    }
    return DuplicateGroup(id, std::move(entries));
}

// The groups run in order of the space their spare copies take, not of file size: four photos
// waste 3 × 24'800'000 = 74'400'000 bytes and so stand before the two FLAC copies, which waste
// 31'200'000.
std::vector<DuplicateGroup> sampleGroups() {
    return {
        copies("iso", 5'700'000'000,
               {"Téléchargements/ubuntu-24.04-desktop-amd64.iso", "iso/ubuntu-24.04-desktop-amd64.iso"}),
        copies("film", 2'300'000'000,
               {"Vidéos/Film de vacances.mp4", "Vidéos/export/Film de vacances (copie).mp4",
                "Sauvegardes/2024/clé USB/Vidéos/Film de vacances.mp4"}),
        copies("archive", 412'000'000,
               {"Projets/site/sauvegarde-2023.tar.gz",
                "Sauvegardes/serveur/archives/anciennes/sauvegarde-2023.tar.gz"}),
        copies("photos", 24'800'000,
               {"Photos 2024/IMG_2041.HEIC", "Photos 2024/à trier/IMG_2041.HEIC", "Bureau/IMG_2041.HEIC",
                "Téléchargements/IMG_2041.HEIC"}),
        copies("flac", 31'200'000, {"Musique/concert.flac", "Musique/doublons/concert.flac"}),
        copies("pdf", 4'820'000,
               {"Documents/Rapport annuel & annexes.pdf", "Bureau/Rapport annuel & annexes.pdf"}),
        copies("xlsx", 2'000'000, {"Documents/budget 2024.xlsx", "Téléchargements/budget 2024.xlsx"}),
    };
}

// The real window on the duplicate finder, its search scripted: the streams stay open as long as
// the window, so a search in progress stays in progress.
class DuplicatesWindow : public MainWindow {
public:
    DuplicatesWindow() : MainWindow(ToolRegistry::all()) {
        model().setStreamSource([this](const FilePath&, int64_t) {
            // Keeps only the latest unread snapshot, so when several are yielded in a row the
            // model may see just the last.
            auto [stream, producer] = makeStream<Progress>(StreamBuffering::NewestOnly);
            producers_.push_back(producer);
            return stream;
        });
    }

    DuplicatesViewModel& model() { return contentView()->store().duplicates; }
    // Gives null while another tool's page is shown, so call it after `search`, which selects this
    // tool.
    DuplicatesView* view() { return qobject_cast<DuplicatesView*>(contentView()->detailView()); }

    // `open` has to come first, because it makes the source add the producer that
    // `producers_.back()` then uses.
    void search(const std::vector<Progress>& snapshots, bool finish) {
        model().open(FilePath("/home/camille"));
        for (const Progress& progress : snapshots) producers_.back().yield(progress);
        if (finish) producers_.back().finish();
        // Lets the snapshots travel from the stream to the model before the page is shown. The
        // number of rounds is fixed because a search left open has no end to wait for.
        for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
        contentView()->setSelectedToolId(QStringLiteral("duplicates"));
    }

private:
    std::vector<StreamProducer<Progress>> producers_;
};

// The groups with every copy but one ticked, after one copy went to the Trash (a real file, so
// that the banner offers "Annuler").
QWidget* groupsWithTicks() {
    auto* window = new DuplicatesWindow;
    // Static, so the folder is still there when the window is drawn, after this function has
    // returned.
    static testing::TempDir scratch;
    // Both files get the same length and the same fill byte, which makes them true copies.
    const FilePath one = scratch.writeFile("Notes/brouillon.odt", 2'100'000, 'n');
    const FilePath two = scratch.writeFile("Notes/brouillon (1).odt", 2'100'000, 'n');
    std::vector<Entry> real;
    for (const FilePath& path : {one, two}) {
        // Size and modification time are read from the disk, unlike those of the sample groups,
        // which are invented or left empty.
        struct stat st {};
        ::lstat(path.c_str(), &st);
        real.push_back(Entry{
            path, path.lastComponent(), st.st_size, false,
            Entry::Date(std::chrono::duration_cast<Entry::Date::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)))});
    }
    std::vector<DuplicateGroup> groups = sampleGroups();
    groups.emplace_back("notes", real);
    window->search({Progress(182'340, groups, Progress::Phase::done, false)}, true);
    // Deletes before ticking, so that the redundant copies are worked out from the groups as they
    // stand afterwards. The seven sample groups hold 17 copies, which leaves ten to tick.
    window->model().deleteSelected({two}, false);
    window->view()->selection().replace(window->model().redundantURLs());
    return window;
}

const bool registered = [] {
    add({QStringLiteral("duplicates-welcome"), [] {
             addRecentFolders();
             return toolWindow(QStringLiteral("duplicates"));
         }});
    add({QStringLiteral("duplicates-progress"), [] {
             auto* window = new DuplicatesWindow;
             // No groups and no finish: the phase and the count alone tell the page what to show.
             // The hashing shot differs only in these two values.
             window->search({Progress(48'128, {}, Progress::Phase::scanning, false)}, false);
             return window;
         }});
    add({QStringLiteral("duplicates-hashing"), [] {
             auto* window = new DuplicatesWindow;
             window->search({Progress(182'340, {}, Progress::Phase::hashing, false)}, false);
             return window;
         }});
    add({QStringLiteral("duplicates-groups"), groupsWithTicks});
    add({QStringLiteral("duplicates-truncated"), [] {
             auto* window = new DuplicatesWindow;
             // The one search here whose last flag is true, set on a finished result that still
             // has groups to list.
             window->search({Progress(2'000'000, sampleGroups(), Progress::Phase::done, true)}, true);
             return window;
         }});
    add({QStringLiteral("duplicates-none"), [] {
             auto* window = new DuplicatesWindow;
             // An empty list of groups means "none found" only because the phase is done and the
             // stream has finished.
             window->search({Progress(9'214, {}, Progress::Phase::done, false)}, true);
             return window;
         }});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
