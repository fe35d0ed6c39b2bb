/*
 * Exercises the main window through live widgets: its size limits, a second window opened from the
 * keyboard, and what closing does. Windows come from MainWindow::open or openAnother, and the
 * tests look them up in Qt's list of top-level widgets. The recent folders are one object shared
 * by all windows, so the fixture resets application state before and after each test. A small tool
 * view that redraws on that object's signal shows a change reaching a window other than the one
 * that was acted on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ContentView.h"
#include "app/RecentFolders.h"
#include "app/Shell/MainWindow.h"
#include "app/Shell/ToolPage.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/FakeTools.h"

namespace quillmere {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::resetApplicationState();
        testing::resetFakeModels();
    }
    void TearDown() override { testing::resetApplicationState(); }

    // Only visible windows count, so one that has been closed but not yet deleted is left out even
    // though Qt still lists it.
    static QList<MainWindow*> openWindows() {
        QList<MainWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<MainWindow*>(widget); window && window->isVisible())
                windows << window;
        }
        return windows;
    }
};

// A tool whose view lists the shared recent folders, as the welcome screens do.
class RecentsView : public ToolPage {
public:
    RecentsView() {
        label_ = new QLabel(this);
        (new QVBoxLayout(this))->addWidget(label_);
        refresh();
        // The signal reports later changes only, hence the direct call to refresh() first. Having
        // this view as receiver ends the connection when the view is destroyed, while the shared
        // list lives on.
        connect(&RecentFolders::shared(), &RecentFolders::pathsChanged, this, &RecentsView::refresh);
    }
    QString shown() const { return label_->text(); }

private:
    void refresh() {
        QStringList lines;
        for (const FilePath& path : RecentFolders::shared().urls())
            lines << QString::fromStdString(path.bytes());
        label_->setText(lines.join('\n'));
    }
    QLabel* label_;
};

std::vector<ToolDescriptor> recentsTool() {
    return {ToolDescriptor{"dashboard", "Tableau de bord", "chart.pie",
                           [](SessionStore&) { return new RecentsView; }}};
}

TEST_F(MainWindowTest, OpensAt900By600AndStopsAt700By450) {
    MainWindow* window = MainWindow::open(testing::sampleTools());
    EXPECT_EQ(window->windowTitle(), "Quillmere");
    EXPECT_EQ(window->size(), QSize(900, 600));
    // The larger of the hint and the explicit minimum, taken per dimension, is the limit that
    // applies.
    EXPECT_EQ(window->minimumSizeHint().expandedTo(window->minimumSize()), QSize(700, 450));
    window->resize(500, 300);
    EXPECT_EQ(window->size(), QSize(700, 450));
    window->resize(1600, 1000);
    EXPECT_EQ(window->size(), QSize(1600, 1000)) << "no maximum";
}

TEST_F(MainWindowTest, CtrlNOpensAWindowWithItsOwnStoreSharingRecentFolders) {
    MainWindow* first = MainWindow::open(recentsTool());
    // Qt matches shortcuts against the active window, so the key press needs this one activated
    // first.
    QApplication::setActiveWindow(first);
    QTest::keyClick(first, Qt::Key_N, Qt::ControlModifier);
    const QList<MainWindow*> windows = openWindows();
    ASSERT_EQ(windows.size(), 2);
    // topLevelWidgets() promises no order, so the new window is whichever is not the first.
    MainWindow* second = windows[0] == first ? windows[1] : windows[0];

    EXPECT_NE(&first->contentView()->store(), &second->contentView()->store());
    EXPECT_EQ(second->size(), QSize(900, 600));
    EXPECT_EQ(second->contentView()->selectedToolId(), QStringLiteral("dashboard"));

    // Selections are per window.
    first->contentView()->setSelectedToolId(std::nullopt);
    EXPECT_EQ(second->contentView()->selectedToolId(), QStringLiteral("dashboard"));
    first->contentView()->setSelectedToolId(QStringLiteral("dashboard"));

    RecentFolders::shared().add(FilePath("/srv/photos"));
    // RecentsView has no Q_OBJECT macro, so qobject_cast could not identify it.
    auto* view = dynamic_cast<RecentsView*>(second->contentView()->detailView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->shown().startsWith("/srv/photos"))
        << "a folder opened in one window is listed in the other";
}

TEST_F(MainWindowTest, ClosingAWindowReleasesItsStore) {
    MainWindow* window = MainWindow::open(testing::sampleTools());
    QPointer<QWidget> view = window->contentView()->detailView();
    window->close();
    // No event loop runs here to carry out deferred deletions, so they are delivered by hand; the
    // QPointer turns null once the view is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(openWindows().isEmpty());
}

TEST_F(MainWindowTest, ClosingTheLastWindowQuits) {
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    MainWindow* first = MainWindow::open(testing::sampleTools());
    MainWindow* second = first->openAnother();
    // Zero timers fire once exec() is running. Closing the windows before that would ask to quit a
    // loop that has not started.
    QTimer::singleShot(0, first, &QWidget::close);
    QTimer::singleShot(0, second, &QWidget::close);
    // A guard against a hang, not a measurement: the loop should end as soon as both are closed.
    QTimer guard;
    guard.setSingleShot(true);
    // 99 becomes the return value of exec(), so a hang ends as a failed comparison with 0.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace quillmere
