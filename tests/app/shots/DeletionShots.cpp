/*
 * Sets up the shots that deal with deleting: a confirmation dialog over the large-files window, a
 * list screen in three states of banner and selection, a welcome page and a scanning page. The
 * lambda behind `registered` gives `add` a name and a factory for each shot, and a widget is built
 * only when its factory is called. Both screen classes draw on the same made-up home folder.
 * ListScreen is complete once constructed, while ConfirmationOverWindow waits until it is shown to
 * request its dialog, then paints that dialog into itself.
 */
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

#include "app/ContentView.h"
#include "app/DeleteConfirmation.h"
#include "app/EntryTable.h"
#include "app/ExportButton.h"
#include "app/ListTool/SelectionSet.h"
#include "app/PendingDeletion.h"
#include "app/ScanningView.h"
#include "app/SelectionBar.h"
#include "app/SessionStore.h"
#include "app/Shell/MainWindow.h"
#include "app/StatusBanner.h"
#include "app/Style/Colors.h"
#include "app/ToolWelcome.h"
#include "app/Tools/LargeFiles/LargeFilesView.h"
#include "app/Tools/LargeFiles/LargeFilesViewModel.h"
#include "tests/app/shots/Shots.h"
#include "tests/app/support/ScriptedStream.h"

namespace quillmere::shots {

namespace {

Entry item(const std::string& name, int64_t size, bool directory = false) {
    return Entry{FilePath("/home/camille/" + name), name, size, directory, std::nullopt};
}

// The order matters: ListScreen ticks rows by index 2, 4 and 6, which here are the three largest
// plain files. An entry inserted before them changes what is ticked and the total that goes with
// it.
std::vector<Entry> homeFolder() {
    return {item("Vidéos", 38'240'000'000, true),
            item("Photos 2024", 12'400'000'000, true),
            item("sauvegarde-2023.tar.gz", 4'210'000'000),
            item("Projets", 6'100'000'000, true),
            item("Film de vacances.mp4", 2'300'000'000),
            item("node_modules", 1'180'000'000, true),
            item("ubuntu-24.04-desktop-amd64.iso", 5'700'000'000),
            item("Rapport annuel <version finale> & annexes.pdf", 48'200'000),
            item("budget 2024.xlsx", 1'250'000),
            item("concert.flac", 312'000'000),
            item("mesures.json", 86'000),
            item("analyse.py", 4'100),
            item("notes.txt", 900),
            item("Bureau", 0, true)};
}

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The temporary painter ends with this statement, so no painter is still active on the
        // widget when paintEvent returns. The colour is looked up at each paint and so follows the
        // current palette.
        QPainter(this).fillRect(rect(), Colors::named(NamedColor::Separator, palette()));
    }
};

// The shared rows of a list screen in their states (the banner's long and short messages, with and
// without "Annuler", the selection bar ticked or not) over a table; the tools' own screens are
// drawn in the real window by their own shots.
class ListScreen : public QWidget {
public:
    // Without a `message` both the banner and the divider above it are left out, so `undo` then
    // has no effect.
    ListScreen(std::optional<QString> message, bool undo, bool ticked) {
        setAutoFillBackground(true);
        // Filled first, because the export button, the ticks, the total and the table are all made
        // from it further down.
        entries_ = homeFolder();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto* toolbar = new QWidget(this);
        auto* row = new QHBoxLayout(toolbar);
        row->setContentsMargins(12, 8, 12, 8);
        row->addStretch(1);
        row->addWidget(new ExportButton(entries_, QStringLiteral("espace-disque"), toolbar));
        layout->addWidget(toolbar);

        if (message) {
            layout->addWidget(new Divider(this));
            // An Undo holding a function that does nothing still counts as set, while a
            // default-made one is empty; that difference is what gives the banner with or without
            // its button.
            layout->addWidget(
                new StatusBanner(*message, undo ? StatusBanner::Undo([] {}) : StatusBanner::Undo(), this));
        }
        if (ticked) {
            // Must come before the bar and the table are made. The three sizes are 4'210'000'000,
            // 2'300'000'000 and 5'700'000'000, so the bar is given a count of 3 and a total of
            // 12'210'000'000.
            selection_.replace({entries_[2].url, entries_[4].url, entries_[6].url});
        }
        int64_t size = 0;
        for (const Entry& e : entries_) {
            if (selection_.contains(e.url)) size += e.sizeBytes;
        }
        layout->addWidget(new Divider(this));
        // The count and the size are worked out once; nothing in this class renews them if the
        // selection changes later.
        bar_ = new SelectionBar(
            int64_t(selection_.size()), size, [] {}, [] {}, [] {}, this);
        layout->addWidget(bar_);
        layout->addWidget(new Divider(this));

        table_ = new EntryTable(
            sortOrder_, QStringLiteral("Nom"), true, selection_, [](const Entry&) {}, [](const Entry&) {},
            this);
        table_->setEntries(entries_);
        // Only the table has a stretch factor, so it takes the height that the rows above leave
        // over.
        layout->addWidget(table_, 1);
    }

    std::vector<Entry> entries_;
    SelectionSet selection_;
    EntrySortOrder sortOrder_;
    SelectionBar* bar_;
    EntryTable* table_;
};

// The confirmation as the desktop shows it, drawn over the window it belongs to: the dialog is a
// window of its own, which a grab of the main window would leave out.
class ConfirmationOverWindow final : public QWidget {
public:
    // Loads the window with the plain files of the home folder, largest first. The list has to be
    // in the model by the end, since showEvent picks rows from it by index.
    ConfirmationOverWindow() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        window_ = toolWindow(QStringLiteral("large-files"));
        // Makes the main window an ordinary child, so that it is laid out and painted as part of
        // this widget.
        window_->setWindowFlags(Qt::Widget);
        layout->addWidget(window_);
        LargeFilesViewModel& model = window_->contentView()->store().largeFiles;
        testing::ScriptedSource<FileScanner::ScanProgress, const FilePath&, int64_t> walks;
        // Installed before `open`, which asks the source for the stream that `walks.last()` then
        // refers to.
        model.setStreamSource(walks.source());
        model.open(FilePath("/home/camille"));
        std::vector<Entry> files;
        for (const Entry& entry : homeFolder()) {
            // Nine of the 14 entries pass; the five folders are dropped, as this tool lists files.
            if (!entry.isDirectory) files.push_back(entry);
        }
        // In this order indexes 1, 3 and 5, which showEvent ticks, are the backup archive,
        // concert.flac and the budget sheet.
        std::stable_sort(files.begin(), files.end(),
                         [](const Entry& a, const Entry& b) { return a.sizeBytes > b.sizeBytes; });
        walks.last().push({files, 412'977, 412'977, false});
        walks.last().finish();
        testing::deliverPending();
        // Belongs to no layout, so resizeEvent has to give it its size. It must exist before the
        // first show or resize, as both handlers use the pointer unchecked.
        overlay_ = new Overlay(this);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        auto* view = qobject_cast<LargeFilesView*>(window_->contentView()->detailView());
        // A second show while the request is still pending returns here, so no further dialog is
        // opened. The cast gives null when another tool's page is on screen.
        if (view == nullptr || view->confirmation().pending()) return;
        const std::vector<Entry>& listed = window_->contentView()->store().largeFiles.entries();
        view->selection().replace({listed[1].url, listed[3].url, listed[5].url});
        // A row's own delete action on a name that looks like markup and runs over two lines:
        // the dialog must show it as typed.
        view->confirmation().request(PendingDeletion::single(
            item("<b>Rapport</b> <font color=red>final</font>\nv2 & annexes.pdf", 48'200'000)));
        // Searches the whole tree below this widget, so the box is found at whatever depth it is
        // parented. With several boxes the last one found is kept.
        for (QMessageBox* box : findChildren<QMessageBox*>()) overlay_->box = box;
        overlay_->raise();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        overlay_->setGeometry(rect());
        overlay_->raise();
    }

private:
    // Dims the window and paints the box with its shadow on top. Mouse events pass through to the
    // widgets below.
    struct Overlay final : QWidget {
        explicit Overlay(QWidget* parent) : QWidget(parent) {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Becomes null by itself when the box is destroyed, after which only the dimming is
        // painted.
        QPointer<QMessageBox> box;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            QColor dim = palette().color(QPalette::Shadow);
            dim.setAlphaF(0.18f);
            painter.fillRect(rect(), dim);
            if (!box) return;
            // Brings the box to its preferred size before that size is read for centring.
            box->adjustSize();
            const QSize size = box->size();
            // Centred across and 40 below the top: a box 400 wide in a width of 1000 starts at x =
            // 300.
            const QPoint origin((width() - size.width()) / 2, 40);
            painter.setRenderHint(QPainter::Antialiasing);
            // Six faint shapes are laid over each other from the largest to the smallest, so the
            // shadow grows darker towards the box. At i = 6 the shape reaches 6 out at the sides,
            // 4 above and 8 below, with a radius of 12; the extra below makes the shadow fall
            // downwards.
            for (int i = 6; i > 0; --i) {
                QColor shadow(0, 0, 0, 10);
                QPainterPath path;
                path.addRoundedRect(QRectF(QRect(origin, size)).adjusted(-i, -i + 2, i, i + 2), 6 + i, 6 + i);
                painter.fillPath(path, shadow);
            }
            box->render(&painter, origin);
        }
    };

    MainWindow* window_;
    Overlay* overlay_;
};

// The constant exists for the side effect of its initialiser. The order of such initialisers
// between source files is not fixed, so no shot may count on another file's having been added
// first.
const bool registered = [] {
    add({QStringLiteral("delete-confirmation"), [] { return new ConfirmationOverWindow; }});
    add({QStringLiteral("list-nothing-ticked"), [] {
             return new ListScreen(QStringLiteral("3 élément(s) · 11,6 Go mis à la corbeille."), true, false);
         }});
    // The same screen once the undo is no longer offered: nothing below the banner may move.
    add({QStringLiteral("list-undo-gone"), [] {
             return new ListScreen(QStringLiteral("3 élément(s) · 11,6 Go mis à la corbeille."), false,
                                   false);
         }});
    add({QStringLiteral("list-ticked"), [] {
             return new ListScreen(
                 QStringLiteral(
                     "2 mis à la corbeille, 1 en échec. Le message d'une opération qui a beaucoup à dire "
                     "continue sur une deuxième ligne, puis est coupé au-delà pour que la bannière reste "
                     "basse quelle que soit la longueur du texte qu'on lui donne à afficher ici."),
                 false, true);
         }});
    add({QStringLiteral("welcome-empty"), [] {
             return new ToolWelcome(
                 QStringLiteral("shippingbox"), QStringLiteral("Faites le ménage dans vos node_modules"),
                 QStringLiteral("Choisissez un dossier de projets pour trouver tous les node_modules. "
                                "Les dossiers les plus anciens, souvent oubliés, sont mis en avant."),
                 std::nullopt, QStringLiteral("Choisir un dossier"), [] {}, Colors::accent(), {},
                 [](const FilePath&) {});
         }});
    add({QStringLiteral("scanning"), [] { return new ScanningView(QStringLiteral("Analyse en cours…")); }});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
