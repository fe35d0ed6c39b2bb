/*
 * Holds the list of shots and the program that renders them. Other files add their shots during
 * static initialisation; main() then sets up an isolated environment, reads the options and goes
 * through shots, themes and sizes. Each picture starts from reset state and a newly built widget,
 * so one rendering does not leak into the next. A failure to create the folder or write a picture
 * ends the run with status 1, as does a run that wrote nothing.
 */
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "app/ContentView.h"
#include "app/ListTool/DeletionBatch.h"
#include "app/RecentFolders.h"
#include "app/Shell/MainWindow.h"
#include "app/ToolRegistry.h"
#include "core/SizeFormatter.h"
#include "tests/app/shots/Shots.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/FakeTools.h"
#include "tests/support/TempDir.h"

namespace quillmere::shots {

namespace {

// The list is created on first use because initialisers in different files run in no fixed order,
// and add() may be called before this file's own statics are ready.
std::vector<Shot>& registry() {
    static auto& shots = *new std::vector<Shot>;
    return shots;
}

// Handling events can post further ones, such as layout requests, hence several rounds. Deferred
// deletions are sent explicitly because processEvents() does not deliver them outside a running
// event loop.
void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

bool add(Shot shot) {
    registry().push_back(std::move(shot));
    return true;
}

const std::vector<Shot>& all() { return registry(); }

MainWindow* toolWindow(const QString& id) {
    auto* window = new MainWindow(ToolRegistry::all());
    window->contentView()->setSelectedToolId(id);
    return window;
}

void addRecentFolders() {
    for (const char* folder :
         {"/home/camille", "/home/camille/Téléchargements",
          "/media/camille/Disque externe/Archives/Sauvegardes/2023/Ordinateur portable/Documents",
          "/home/camille/Photos", "/home/camille/Projets"}) {
        RecentFolders::shared().add(FilePath(folder));
    }
}

}  // namespace quillmere::shots

// quillmere-shots [--out DIR] [NAME...]: renders every registered shot (or those named) as PNG files.
int main(int argc, char** argv) {
    using namespace quillmere;
    // Declared before the application so that it is destroyed after it: the settings and data
    // folders last as long as the application does.
    testing::TempDir home;
    testing::prepareEnvironment(home.path());
    QApplication application(argc, argv);
    testing::configureApplication(application);
    // A shot that deletes shows the outcome at once.
    DeletionBatch::setPatience(DeletionBatch::untilDone);
    // Shots show what a French user reads, whatever locale this machine runs in.
    SizeFormatter::setDecimalSeparator(",");

    QString out = QStringLiteral(QUILLMERE_SHOTS_DIR);
    QStringList wanted;
    // Read from Qt rather than argv, after the QApplication has removed the options it handles
    // itself; mid(1) drops the program name.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--out") && i + 1 < arguments.size()) {
            out = arguments[++i];
        } else {
            wanted << arguments[i];
        }
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
        return 1;
    }

    int written = 0;
    for (const shots::Shot& shot : shots::all()) {
        if (!wanted.isEmpty() && !wanted.contains(shot.name)) continue;
        for (const auto& [theme, palette] :
             {std::pair{"light", testing::lightPalette()}, std::pair{"dark", testing::darkPalette()}}) {
            for (const QSize& size : shot.sizes) {
                // The order matters: the reset deletes leftover windows before the fake models
                // their views refer to, and it restores the light palette, so the shot's own
                // palette has to be set after it.
                testing::resetApplicationState();
                testing::resetFakeModels();
                QApplication::setPalette(palette);
                std::unique_ptr<QWidget> widget(shot.make());
                widget->resize(size);
                widget->show();
                shots::settle();
                // The name uses the widget's actual size, which a minimum size can make larger
                // than the one requested.
                const QString file = QStringLiteral("%1/%2-%3-%4x%5.png")
                                         .arg(out, shot.name, QLatin1String(theme))
                                         .arg(widget->width())
                                         .arg(widget->height());
                if (!widget->grab().save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                std::printf("%s\n", qPrintable(file));
                ++written;
            }
        }
    }
    testing::resetApplicationState();
    if (written == 0) {
        std::fprintf(stderr, "no shot matched\n");
        return 1;
    }
    return 0;
}
