/*
 * Registers the pictures of the build caches tool: its welcome page, a finished search, a search
 * still measuring, and the ecosystem menu open. The search scenes run the real window and view
 * model over a scripted stream, so no disk is read for their results. Each scene is a function
 * that builds its widget when called. The menu scene wraps the finished window in a widget that
 * paints the menu on top.
 */
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "app/ContentView.h"
#include "app/SessionStore.h"
#include "app/Shell/MainWindow.h"
#include "app/Tools/BuildCaches/BuildCachesView.h"
#include "app/Tools/BuildCaches/BuildCachesViewModel.h"
#include "app/Widgets/ToolbarButton.h"
#include "tests/app/shots/Shots.h"
#include "tests/app/support/ScriptedStream.h"

namespace quillmere::shots {

namespace {

using Progress = FileScanner::ScanProgress;

// The list is written unsorted and ordered here, largest first, so moteur-rust/target leads and
// analyse/src/__pycache__ comes last.
std::vector<Entry> sampleCaches() {
    const std::vector<std::pair<std::string, int64_t>> folders{
        {"boutique/node_modules", 1'412'000'000}, {"moteur-rust/target", 3'920'000'000},
        {"appli-ios/DerivedData", 2'210'000'000}, {"analyse/.venv", 612'400'000},
        {"site-vitrine/.next", 248'200'000},      {"android/.gradle", 932'000'000},
        {"site-vitrine/dist", 12'600'000},        {"analyse/src/__pycache__", 1'250'000},
        {"outil-cli/build", 96'000'000},          {"api/vendor", 184'000'000},
    };
    std::vector<Entry> entries;
    for (const auto& [relative, size] : folders) {
        const FilePath path("/home/camille/Projets/" + relative);
        // The last path component becomes the name, which searchedWindow compares with the
        // ecosystems' rule names.
        entries.push_back(Entry{path, path.lastComponent(), size, true, std::nullopt});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; });
    return entries;
}

// The window on "Caches de build" after a search that measured `measured` of the sample folders.
MainWindow* searchedWindow(std::size_t measured, bool finished, std::set<Ecosystem> ecosystems = {}) {
    MainWindow* window = toolWindow(QStringLiteral("build-caches"));
    BuildCachesViewModel& model = window->contentView()->store().buildCaches;
    // An empty set keeps the model's own choice of ecosystems instead of disabling all of them.
    if (!ecosystems.empty()) model.setEnabledEcosystems(std::move(ecosystems));
    testing::ScriptedSource<Progress, const std::set<std::string>&, const FilePath&> searches;
    // The scripted source must be in place before open() starts the search.
    model.setStreamSource(searches.source());
    model.open(FilePath("/home/camille/Projets"));
    std::vector<Entry> entries;
    const std::set<std::string> names = Ecosystem::ruleNames(model.enabledEcosystems());
    for (Entry& entry : sampleCaches()) {
        if (names.contains(entry.name)) entries.push_back(std::move(entry));
    }
    // The total is taken before the list is cut, so an unfinished search can report 4 folders
    // measured out of all those found.
    const int64_t total = int64_t(entries.size());
    // Filtering may leave fewer folders than asked for; without this bound, resize would pad the
    // list with blank entries.
    measured = std::min(measured, entries.size());
    entries.resize(measured);
    searches.last().push(Progress{entries, int64_t(measured), total, false});
    if (finished) searches.last().finish();
    testing::deliverPending();
    return window;
}

// A window with the ecosystem menu drawn open under its button (an offscreen grab holds no popup).
class MenuOpen : public QWidget {
public:
    // The flags turn a top-level window into an ordinary child, which the layout then reparents to
    // this widget, so it is deleted along with it.
    explicit MenuOpen(MainWindow* window) : window_(window) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        window_->setWindowFlags(Qt::Widget);
        layout->addWidget(window_);
        overlay_ = new Overlay(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The overlay is outside the layout, so it must follow the size by hand and be raised
        // above the window.
        overlay_->setGeometry(rect());
        overlay_->raise();
    }

private:
    class Overlay : public QWidget {
    public:
        explicit Overlay(MenuOpen* owner) : QWidget(owner), owner_(owner) {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            // The view is looked up at each paint, and nothing is drawn when another page is
            // showing.
            auto* view = qobject_cast<BuildCachesView*>(owner_->window_->contentView()->detailView());
            if (!view) return;
            QMenu* menu = view->ecosystemMenu();
            // The menu has never been shown, so it needs its style and its size before it can be
            // grabbed.
            menu->ensurePolished();
            menu->resize(menu->sizeHint());
            ToolbarButton* button = view->ecosystemButton();
            // The overlay covers its owner from the origin, so the owner's coordinates serve for
            // painting. The menu's top left corner lands on the button's bottom left.
            QPainter(this).drawPixmap(button->mapTo(owner_, QPoint(0, button->height())), menu->grab());
        }

    private:
        MenuOpen* owner_;
    };

    MainWindow* window_;
    Overlay* overlay_;
};

// The initialiser runs during static initialisation, which adds the scenes without any call from
// elsewhere; the value itself carries no information.
const bool registered = [] {
    add({QStringLiteral("build-caches-welcome"), [] {
             addRecentFolders();
             return toolWindow(QStringLiteral("build-caches"));
         }});
    add({QStringLiteral("build-caches-loaded"), [] { return searchedWindow(10, true); }});
    add({QStringLiteral("build-caches-sizing"), [] { return searchedWindow(4, false); }});
    add({QStringLiteral("build-caches-menu"), [] {
             // PHP unticked, and no vendor folder listed.
             MainWindow* window = searchedWindow(10, true,
                                                 {Ecosystem::javascript, Ecosystem::rust, Ecosystem::python,
                                                  Ecosystem::jvm, Ecosystem::xcode});
             return new MenuOpen(window);
         }});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
