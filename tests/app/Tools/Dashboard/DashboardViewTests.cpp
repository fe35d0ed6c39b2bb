/*
 * Drives DashboardView through a real DashboardViewModel whose inputs are scripted: FakeVolumes
 * answers the volume reads and ScriptedAnalyses hands out the folder-analysis streams. A test
 * changes the fake volumes, refreshes the model or builds a view, lets pending events run, then
 * finds widgets by object name and compares text, visibility and geometry. An analysis goes
 * through analyze(), push() and finish(), and its result arrives later, so events have to run
 * before the widgets are read. Two tests leave this pattern: one streams a real temporary tree
 * through FolderAnalyzer, and the last opens ContentView on the tool registry.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

#include "app/ContentView.h"
#include "app/FileKindStyle.h"
#include "app/Style/Colors.h"
#include "app/ToolRegistry.h"
#include "app/Tools/Dashboard/CapacityBar.h"
#include "app/Tools/Dashboard/DashboardTool.h"
#include "app/Tools/Dashboard/DashboardView.h"
#include "app/Tools/Dashboard/DashboardViewModel.h"
#include "app/Tools/Dashboard/RingChart.h"
#include "app/Widgets/ContentUnavailableView.h"
#include "app/Widgets/ElidedLabel.h"
#include "core/FolderAnalyzer.h"
#include "core/SizeFormatter.h"
#include "tests/app/Tools/Dashboard/DashboardTestSupport.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/ToolTestSupport.h"

namespace quillmere {
namespace {

using testing::click;
using testing::deliverPending;
using testing::doneWith;
using testing::FakeVolumes;
using testing::processEventsUntil;
using testing::scanningAt;
using testing::ScriptedAnalyses;
using testing::summaryOf;
using testing::volume;
using State = DashboardViewModel::AnalysisState;

// Expected sizes pass through the core formatter instead of being typed out, so the tests check
// which number a label shows and not how a size is written.
QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

// Callers mostly use the result without a null check, so an object name has to change in the view
// and in these tests together.
template <class T = QWidget>
T* child(const QWidget& parent, const char* name) {
    return testing::findByName<T>(&parent, QString::fromLatin1(name));
}

// A missing label reads as a null QString, so a comparison with real text fails as an ordinary
// expectation instead of dereferencing null.
QString text(const QWidget& parent, const char* name) {
    auto* label = child<QLabel>(parent, name);
    return label ? label->text() : QString();
}

class DashboardViewTest : public testing::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // 500 GB with 120 GB free leaves 380 GB used, or 76 %; the first test relies on these
        // numbers.
        volumes.main = volume("Système", "/", 500'000'000'000, 120'000'000'000);
        // The main volume is also an entry of the list, and as the sole entry it leaves the
        // section of other volumes hidden.
        volumes.volumes = {*volumes.main};
        model = std::make_unique<DashboardViewModel>(volumes.source());
        model->setStreamSource(analyses.source());
    }

    // The caller owns the view, and the model outlives it. Dropping the view and calling this
    // again stands for leaving the tool and coming back; showing a view costs one read of the
    // volumes, which a test below counts.
    std::unique_ptr<DashboardView> show() {
        auto view = std::make_unique<DashboardView>(*model);
        testing::showAsWindow(view.get());
        return view;
    }

    // Runs one analysis from start to loaded. A failed ASSERT returns from this helper alone, so
    // the calling test still goes on to its own checks. The folder's last component, Projets, is
    // what the message for an empty folder quotes.
    void finishAnalysis(const FolderSummary& summary) {
        model->analyze(FilePath("/home/camille/Projets"));
        // The summary has to be pushed before the stream is finished, and last() is the stream
        // that analyze() has just requested.
        analyses.last().push(doneWith(summary));
        analyses.last().finish();
        ASSERT_TRUE(processEventsUntil([&] { return model->analysisState() == State::loaded(); }));
        // The wait above watches the model and not the view, so what is still queued runs here
        // before a caller reads the widgets.
        deliverPending();
    }

    // Returns the visible widgets with this object name from top to bottom. isVisibleTo() also
    // rejects a widget whose parent inside the view is hidden, so the rows of a hidden section do
    // not count.
    std::vector<QWidget*> rows(const QWidget& view, const char* name) {
        std::vector<QWidget*> found;
        for (QWidget* widget : view.findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (widget->isVisibleTo(&view)) found.push_back(widget);
        }
        // findChildren() follows the object tree and not the screen, so the order is taken from
        // the vertical position. Global coordinates make rows with different parents comparable;
        // rows at the same height would come out in no fixed order.
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        return found;
    }

    // The two fakes are declared before the model, so they are destroyed after it: the model holds
    // the sources they gave out.
    FakeVolumes volumes;
    ScriptedAnalyses analyses;
    std::unique_ptr<DashboardViewModel> model;
};

TEST_F(DashboardViewTest, TheMainVolumeShowsItsRingCentreAndStatRows) {
    auto view = show();
    EXPECT_EQ(view->title(), "Tableau de bord");
    EXPECT_FALSE(child(*view, "unreadableDisk")->isVisibleTo(view.get()));
    EXPECT_EQ(child<ElidedLabel>(*view, "volumeName")->text(), "Système");
    EXPECT_EQ(text(*view, "centreFree"), sizeText(120'000'000'000));
    EXPECT_EQ(text(*view, "centrePercent"), "76 % utilisé");
    EXPECT_EQ(text(*view, "usedValue"), sizeText(380'000'000'000));
    EXPECT_EQ(text(*view, "freeValue"), sizeText(120'000'000'000));
    EXPECT_EQ(text(*view, "totalValue"), sizeText(500'000'000'000));
    // All three stat rows have the same fixed width, whatever the length of their values.
    for (const char* row : {"used", "free", "total"}) EXPECT_EQ(child(*view, row)->width(), 220) << row;

    auto* ring = child<RingChart>(*view, "usageRing");
    EXPECT_EQ(ring->size(), QSize(200, 200));
    // The hole is 0.66 of the outer radius: a 200-pixel ring has a radius of 100, hence 66.
    EXPECT_DOUBLE_EQ(ring->innerRadius(), 66);
    ASSERT_EQ(ring->slices().size(), 2u);
    EXPECT_EQ(ring->slices()[0].label, "Utilisé");
    EXPECT_EQ(ring->slices()[0].value, 380'000'000'000.0);
    EXPECT_EQ(ring->slices()[0].color, Colors::accent(view->palette()));
    EXPECT_EQ(ring->slices()[1].label, "Libre");
    EXPECT_EQ(ring->slices()[1].value, 120'000'000'000.0);
    // The free part is drawn in the secondary colour at a quarter of its own alpha. The tolerance
    // absorbs the rounding of alpha to a stored channel value.
    EXPECT_NEAR(ring->slices()[1].color.alphaF(), Colors::secondary(view->palette()).alphaF() * 0.25, 0.01);
    EXPECT_EQ(ring->accessibleDescription(),
              "Utilisé : " + sizeText(380'000'000'000) + ", Libre : " + sizeText(120'000'000'000));
}

TEST_F(DashboardViewTest, UsedPercentageIsCutTowardZero) {
    struct Case {
        int64_t total;
        int64_t available;
        int percent;
        int64_t used;
    };
    // The percentage never rounds up, so a disk with one byte left of 1000 reads 99 and not 100.
    // Free space above the total counts as nothing used, and a total of 0 gives 0 instead of a
    // division by zero. In the case of 29, cutting the floating-point product would give 28.
    const std::vector<Case> cases{
        {1000, 0, 100, 1000},  // no free space
        {1000, 1500, 0, 0},    // more free than total
        {1000, 1, 99, 999},    // 99.9 %
        {0, 0, 0, 0},          // a total of 0
        {100, 71, 29, 29},     // 0.29 × 100 is not quite 29 in binary
        {3, 2, 33, 1},
    };
    auto view = show();
    for (const Case& c : cases) {
        volumes.main = volume("Disque", "/", c.total, c.available);
        volumes.volumes = {*volumes.main};
        // The same view stays open through the whole table, so each case also checks that its
        // labels follow a refresh.
        model->refresh();
        deliverPending();
        // The static function is checked beside the label, which tells a wrong calculation from a
        // label that was not updated.
        EXPECT_EQ(DashboardView::usedPercent(*volumes.main), c.percent) << c.total << " " << c.available;
        EXPECT_EQ(text(*view, "centrePercent"), QString::number(c.percent) + " % utilisé");
        EXPECT_EQ(text(*view, "usedValue"), sizeText(c.used));
    }
}

TEST_F(DashboardViewTest, OtherVolumesFollowTheCountOfTheWholeList) {
    const VolumeUsage system = *volumes.main;
    const VolumeUsage backup =
        volume("Sauvegardes", "/media/camille/Sauvegardes", 2'000'000'000'000, 0, false);
    const VolumeUsage data = volume("Données", "/srv/donnees", 1'000'000'000'000, 1'000'000'000'000);
    struct Case {
        const char* what;
        std::vector<VolumeUsage> list;
        std::vector<QString> shown;
    };
    // Whether the section shows depends on the size of the whole list, counted before the main
    // volume is taken out. {backup} has one entry and shows nothing, although it is not the main
    // volume; {backup, data} has two and shows both. The rows keep the order of the list.
    const std::vector<Case> cases{
        {"the main volume alone", {system}, {}},
        {"one volume that is not the main one", {backup}, {}},
        {"none of them the main one", {backup, data}, {"Sauvegardes", "Données"}},
        {"the main one among others", {system, data, backup}, {"Données", "Sauvegardes"}},
    };
    auto view = show();
    for (const Case& c : cases) {
        // Only the list changes from case to case; volumes.main stays the system volume, even
        // where the list does not contain it.
        volumes.volumes = c.list;
        model->refresh();
        deliverPending();
        EXPECT_EQ(child(*view, "otherVolumes")->isVisibleTo(view.get()), !c.shown.empty()) << c.what;
        std::vector<QString> names;
        for (QWidget* row : rows(*view, "volumeRow"))
            names.push_back(child<ElidedLabel>(*row, "volumeRowName")->text());
        // For a hidden section the visibility check above is enough, so the names are compared
        // only when rows are expected.
        if (!c.shown.empty()) {
            EXPECT_EQ(names, c.shown) << c.what;
        }
    }

    // The last table: a full external volume and an empty internal one.
    const std::vector<QWidget*> shown = rows(*view, "volumeRow");
    // Stops the test before shown[0] and shown[1] are read from a shorter vector.
    ASSERT_EQ(shown.size(), 2u);
    // The drive symbol is a label whose object name is the symbol's name. The volume built with a
    // final false gets the external drive, the one without that argument the internal drive.
    EXPECT_NE(shown[0]->findChild<QLabel*>("internaldrive"), nullptr);
    // All of this volume is free, so its used part is 0 out of the total.
    EXPECT_EQ(text(*shown[0], "volumeRowSizes"), "0 o / " + sizeText(1'000'000'000'000));
    EXPECT_NE(shown[1]->findChild<QLabel*>("externaldrive"), nullptr);
    EXPECT_EQ(child<CapacityBar>(*shown[1], "capacityBar")->usedFraction(), 1.0);
    // A fraction of 0 still gives a bar of 2 pixels, so an empty volume keeps a visible mark.
    // Larger fractions scale with the width: half of 300 is 150.
    EXPECT_EQ(CapacityBar::fillWidth(0, 300), 2);
    EXPECT_EQ(CapacityBar::fillWidth(1, 300), 300);
    EXPECT_EQ(CapacityBar::fillWidth(0.5, 300), 150);
}

TEST_F(DashboardViewTest, BidirectionalControlsInVolumeNamesShowAsVisibleMarks) {
    // U+202E turns the following text right to left, so "txt.exe" would be displayed as "exe.txt".
    // The escape takes exactly four hex digits, so the "t" after it belongs to the name.
    volumes.main->name = "Disque\u202Etxt.exe";
    // The main volume is copied into the list after its name is changed, so both hold the same
    // name. U+2067 opens a right-to-left isolate, which covers a second kind of control character.
    volumes.volumes = {*volumes.main, volume("Clé\u2067USB", "/media/key", 1'000'000, 500'000, false)};
    model->refresh();
    auto view = show();
    EXPECT_EQ(child<ElidedLabel>(*view, "volumeName")->text(), QStringLiteral("Disque<U+202E>txt.exe"));
    const std::vector<QWidget*> shown = rows(*view, "volumeRow");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(child<ElidedLabel>(*shown[0], "volumeRowName")->text(), QStringLiteral("Clé<U+2067>USB"));
}

TEST_F(DashboardViewTest, ALongVolumeNameIsCutToOneLineWithin140Pixels) {
    volumes.volumes = {*volumes.main,
                       volume("Un disque externe au nom vraiment beaucoup trop long pour sa place",
                              "/media/long", 1'000'000, 500'000, false)};
    model->refresh();
    auto view = show();
    const std::vector<QWidget*> shown = rows(*view, "volumeRow");
    ASSERT_EQ(shown.size(), 1u);
    auto* name = child<ElidedLabel>(*shown[0], "volumeRowName");
    // The label keeps the full 140 pixels instead of growing with its text, and the ellipsis below
    // shows that the text was shortened rather than clipped.
    EXPECT_EQ(name->width(), 140);
    ASSERT_EQ(name->displayedLines().size(), 1);
    EXPECT_TRUE(name->displayedLines().front().endsWith(QStringLiteral("…")));
}

TEST_F(DashboardViewTest, AnUnreadableHomeVolumeShowsOnlyTheMessage) {
    // The list now has two entries, enough to show the other volumes; when the section is hidden
    // below, the missing main volume is the reason and not the count.
    volumes.volumes.push_back(
        volume("Sauvegardes", "/media/camille/Sauvegardes", 2'000'000'000'000, 0, false));
    volumes.main.reset();
    model->refresh();
    auto view = show();
    auto* unreadable = child<ContentUnavailableView>(*view, "unreadableDisk");
    EXPECT_TRUE(unreadable->isVisibleTo(view.get()));
    EXPECT_EQ(unreadable->title(), "Disque illisible");
    EXPECT_EQ(unreadable->description(), "Impossible de lire l'espace disque.");
    EXPECT_EQ(unreadable->symbol(), "externaldrive.badge.xmark");
    EXPECT_FALSE(child(*view, "mainVolume")->isVisibleTo(view.get()));
    EXPECT_FALSE(child(*view, "otherVolumes")->isVisibleTo(view.get()));
    // Analysing a folder does not depend on the disk figures, so its button stays usable.
    EXPECT_TRUE(child(*view, "analyzeFolderButton")->isEnabled());
}

TEST_F(DashboardViewTest, EachVisitAndActualiserReadTheVolumesAgain) {
    // Taken before the view exists, so reads made while the model was set up do not count.
    const int before = volumes.volumeReads;
    auto view = show();
    EXPECT_EQ(volumes.volumeReads, before + 1);
    // Compares with the count of the other read, which works because both counters stand at the
    // same value before the view is shown.
    EXPECT_EQ(volumes.mainReads, before + 1);

    // The fake changes without telling the model, so the new volume can appear only through the
    // click on the button.
    volumes.volumes.push_back(volume("CLÉ USB", "/media/camille/CLE", 32'000'000'000, 30'000'000'000, false));
    auto* refresh = child<QPushButton>(*view, "refreshButton");
    EXPECT_EQ(refresh->text(), "Actualiser");
    EXPECT_EQ(refresh->toolTip(), "Recharger l'espace disque (instantané)");
    click(refresh);
    EXPECT_EQ(volumes.volumeReads, before + 2);
    const std::vector<QWidget*> shown = rows(*view, "volumeRow");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(child<ElidedLabel>(*shown[0], "volumeRowName")->text(), "CLÉ USB");

    view.reset();
    // The returned view is dropped at the end of this statement; the read it caused stays counted.
    show();  // coming back to the tool builds a new view
    EXPECT_EQ(volumes.volumeReads, before + 3);
}

TEST_F(DashboardViewTest, TheAnalysisSectionFollowsTheState) {
    auto view = show();
    auto* stop = child<QPushButton>(*view, "stopAnalysisButton");
    auto* analyze = child<QPushButton>(*view, "analyzeFolderButton");
    EXPECT_EQ(analyze->text(), "Analyser un dossier…");
    EXPECT_EQ(stop->text(), "Arrêter");

    // Lists which of the five parts of the section are visible. Comparing the whole list checks at
    // once that the expected part shows and that the other four are hidden.
    const auto visible = [&] {
        std::vector<std::string> shown;
        for (const char* name :
             {"analysisHint", "analysisProgress", "typeBreakdown", "analysisEmpty", "analysisError"})
            if (child(*view, name)->isVisibleTo(view.get())) shown.push_back(name);
        return shown;
    };
    EXPECT_EQ(visible(), std::vector<std::string>{"analysisHint"});
    EXPECT_EQ(
        text(*view, "analysisHint"),
        "Optionnel : choisissez un dossier pour voir quels types de fichiers occupent le plus de place.");
    EXPECT_FALSE(stop->isVisibleTo(view.get()));
    EXPECT_TRUE(analyze->isEnabled());

    click(analyze);
    pickFolder(FilePath("/home/camille/Projets"));
    EXPECT_EQ(visible(), std::vector<std::string>{"analysisProgress"});
    // The count starts at 0 as soon as the folder is picked, before the stream has sent anything.
    EXPECT_EQ(text(*view, "analysisProgressText"), "Analyse… 0 fichiers");
    EXPECT_TRUE(stop->isVisibleTo(view.get()));
    EXPECT_FALSE(analyze->isEnabled());
    // Both positions are mapped to the view, so they compare even if the buttons have different
    // parents: stop stands to the left of analyze.
    EXPECT_LT(stop->mapTo(view.get(), QPoint()).x(), analyze->mapTo(view.get(), QPoint()).x());
    analyses.last().push(scanningAt(4096));
    ASSERT_TRUE(
        processEventsUntil([&] { return text(*view, "analysisProgressText") == "Analyse… 4096 fichiers"; }));

    // Stopping drops the partial count and goes back to the hint, as if no analysis had been
    // started.
    click(stop);
    EXPECT_EQ(visible(), std::vector<std::string>{"analysisHint"});
    EXPECT_FALSE(stop->isVisibleTo(view.get()));

    finishAnalysis(summaryOf({}));
    EXPECT_EQ(visible(), std::vector<std::string>{"analysisEmpty"});
    EXPECT_EQ(text(*view, "analysisEmpty"), "Aucun fichier à analyser dans « Projets ».");

    finishAnalysis(summaryOf({{FileKind::image, 10, 1}}));
    EXPECT_EQ(visible(), std::vector<std::string>{"typeBreakdown"});
    EXPECT_TRUE(analyze->isEnabled());

    click(analyze);
    // No folder and a message stand for a picker that failed. The error takes the place of the
    // breakdown that was showing.
    answerPicker(FolderChoice{{}, QStringLiteral("Accès refusé.")});
    EXPECT_EQ(visible(), std::vector<std::string>{"analysisError"});
    EXPECT_EQ(text(*view, "analysisError"), "Sélection impossible : Accès refusé.");
    // The label uses the red adjusted by readable() for this palette and not the plain named red.
    EXPECT_EQ(child<QLabel>(*view, "analysisError")->palette().color(QPalette::WindowText),
              Colors::readable(Colors::named(NamedColor::Red, view->palette()), view->palette()));
}

TEST_F(DashboardViewTest, LegendRowsGiveTruncatedSharesAndSizesInTheCoreOrder) {
    struct Row {
        QString name;
        QString percent;
        QString size;
    };
    const auto legend = [&](const DashboardView& view) {
        std::vector<Row> found;
        for (QWidget* row : rows(view, "legendRow"))
            found.push_back(
                {text(*row, "legendName"), text(*row, "legendPercent"), text(*row, "legendSize")});
        return found;
    };
    // The view stays open for three analyses in a row, so the row counts below also show that rows
    // of the previous result are gone.
    auto view = show();

    // 2/3, 1/3 minus a little and a sliver under 1 %: 66 + 33 + 0, below 100.
    finishAnalysis(
        summaryOf({{FileKind::video, 6600, 1}, {FileKind::archive, 3350, 2}, {FileKind::other, 50, 9}}));
    std::vector<Row> shown = legend(*view);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].name, "Vidéos");
    // The total is 10000 bytes: 6600 is 66 %, 3350 is 33.5 % cut to 33, and 50 is 0.5 % cut to 0.
    EXPECT_EQ(shown[0].percent, "66 %");
    EXPECT_EQ(shown[0].size, sizeText(6600));
    EXPECT_EQ(shown[1].name, "Archives");
    EXPECT_EQ(shown[1].percent, "33 %");
    EXPECT_EQ(shown[2].name, "Autres");
    EXPECT_EQ(shown[2].percent, "0 %");
    auto* ring = child<RingChart>(*view, "kindRing");
    EXPECT_EQ(ring->size(), QSize(180, 180));
    // This ring has a wider band than the one of the volume: 0.62 of a radius of 90, or 55.8.
    EXPECT_NEAR(ring->innerRadius(), 0.62 * 90, 1e-9);
    ASSERT_EQ(ring->slices().size(), 3u);
    // Slices stand in the order of the legend rows, so index 1 is the archives in both, with the
    // tint of that kind.
    EXPECT_EQ(ring->slices()[1].color, FileKindStyle::tint(FileKind::archive, view->palette()));

    finishAnalysis(summaryOf({{FileKind::spreadsheet, 8192, 3}}));
    shown = legend(*view);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].percent, "100 %");

    // Files without a byte still get their rows. The total is 0 here, so the shares have to read 0
    // % without dividing by it.
    finishAnalysis(summaryOf({{FileKind::document, 0, 4}, {FileKind::code, 0, 2}}));
    shown = legend(*view);
    ASSERT_EQ(shown.size(), 2u);
    for (const Row& row : shown) {
        EXPECT_EQ(row.percent, "0 %");
        EXPECT_EQ(row.size, sizeText(0));
    }
}

TEST_F(DashboardViewTest, ARealTreeBreakdownMatchesTheCoreSummaryKindByKind) {
    temp_.writeFile("arbre/photos/a.jpg", 40000, 'p');
    temp_.writeFile("arbre/photos/b.PNG", 9000, 'p');
    temp_.writeFile("arbre/film.mkv", 120000, 'v');
    temp_.writeFile("arbre/src/main.cpp", 3000, 'c');
    temp_.writeFile("arbre/src/.hidden.py", 500, 'c');
    temp_.writeFile("arbre/notes", 700, 'o');
    temp_.writeFile("arbre/tableau.xlsx", 12000, 's');
    temp_.writeFile("arbre/.git/objects/pack.zip", 90000, 'g');  // not entered
    // Replaces the scripted stream with the real analyzer, so this test reads the files written
    // above from disk.
    model->setStreamSource([](const FilePath& folder) { return FolderAnalyzer::stream(folder); });
    auto view = show();
    click(child<QPushButton>(*view, "analyzeFolderButton"));
    pickFolder(temp_ / "arbre");
    ASSERT_TRUE(processEventsUntil([&] { return model->analysisState() == State::loaded(); }));
    deliverPending();

    // The expected values come from a direct call on the same tree, so the test compares what went
    // through stream, model and view with the core's own result.
    const FolderSummary expected = FolderAnalyzer::summarize(temp_ / "arbre");
    // Images, video, code, spreadsheet and other make five; pack.zip would add archives as a sixth
    // if .git were entered.
    ASSERT_EQ(expected.categories.size(), 5u);
    const std::vector<QWidget*> shown = rows(*view, "legendRow");
    ASSERT_EQ(shown.size(), expected.categories.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const CategorySize& category = expected.categories[i];
        EXPECT_EQ(text(*shown[i], "legendName"), FileKindStyle::displayName(category.kind));
        EXPECT_EQ(text(*shown[i], "legendSize"), sizeText(category.totalBytes));
        // Multiplying before the integer division cuts the share as the view does: 120000 of about
        // 185000 bytes gives 64. The files have content, so the divisor is not 0.
        EXPECT_EQ(text(*shown[i], "legendPercent"),
                  QString::number(category.totalBytes * 100 / expected.totalBytes) + " %");
    }
}

TEST_F(DashboardViewTest, TheSmallestWindowCutsNothingAtTheRightInAnyState) {
    volumes.volumes.push_back(
        volume("Sauvegardes", "/media/camille/Sauvegardes", 4'000'000'000'000, 0, false));
    model->refresh();
    // Built by hand instead of with show(), because the small size has to be set before the window
    // first appears.
    auto view = std::make_unique<DashboardView>(*model);
    view->resize(480, 357);  // the detail area of a 700 × 450 window
    view->show();
    deliverPending();
    auto* scroll = child<QScrollArea>(*view, "dashboardScroll");
    // A horizontal scroll range of 0 means that the content is no wider than the viewport. Pending
    // events run first so that the layout has settled.
    const auto fits = [&] {
        deliverPending();
        return scroll->horizontalScrollBar()->maximum() == 0;
    };
    EXPECT_TRUE(fits()) << "no analysis";
    model->analyze(FilePath("/home/camille/Projets"));
    EXPECT_TRUE(fits()) << "scanning, with both buttons";
    analyses.last().push(
        doneWith(summaryOf({{FileKind::diskImage, 9'000'000'000, 2}, {FileKind::spreadsheet, 10, 1}})));
    analyses.last().finish();
    EXPECT_TRUE(fits()) << "breakdown";
    // Narrow: the legend under the ring. Wide again: beside it.
    const auto legendBesideRing = [&] {
        const QWidget* ring = child(*view, "kindRing");
        const QWidget* firstRow = rows(*view, "legendRow").front();
        return firstRow->mapTo(view.get(), QPoint()).y() <
               ring->mapTo(view.get(), QPoint()).y() + ring->height();
    };
    EXPECT_FALSE(legendBesideRing());

    view->resize(900, 600);
    deliverPending();
    EXPECT_TRUE(legendBesideRing());
}

// Runs without the fixture, so it resets the application state itself before it builds the whole
// content view.
TEST(DashboardTool, IsTheFirstToolAndTheScreenShownAtStart) {
    testing::resetApplicationState();
    ASSERT_FALSE(ToolRegistry::all().empty());
    const ToolDescriptor& first = ToolRegistry::all().front();
    EXPECT_EQ(first.id, "dashboard");
    EXPECT_EQ(first.name, "Tableau de bord");
    EXPECT_EQ(first.icon, "chart.pie");
    EXPECT_EQ(DashboardTool::descriptor.id, first.id);

    ContentView content(ToolRegistry::all());
    content.resize(900, 600);
    content.show();
    deliverPending();
    // The cast gives null if another tool's view is shown, and the next line then stops the test
    // before the pointer is used.
    auto* view = qobject_cast<DashboardView*>(content.detailView());
    ASSERT_NE(view, nullptr);
    // Compares addresses: the view works on the model held by the content's store, not on one of
    // its own.
    EXPECT_EQ(&view->model(), &content.store().dashboard);
    EXPECT_EQ(content.sidebarList()->item(0)->text(), "Tableau de bord");
}

}  // namespace
}  // namespace quillmere
