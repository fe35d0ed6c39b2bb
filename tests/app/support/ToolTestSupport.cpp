/*
 * Plays the user's part in a tool's tests. A view's request for a folder, a confirmation or a save
 * path waits in the recording platform until the test answers it; the newest one is taken. Answers
 * and clicks both end by running the event loop, so the view has already reacted when they return
 * and the test can check it at once.
 */
#include "tests/app/support/ToolTestSupport.h"

#include <QAbstractButton>

#include "app/ListTool/DeletionBatch.h"
#include "app/StatusBanner.h"
#include "app/Widgets/LinkButton.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere::testing {

void ToolTest::SetUp() {
    HomeTrashTest::SetUp();
    resetApplicationState();
}

void ToolTest::TearDown() {
    resetApplicationState();
    DeletionBatch::waitForAll();  // a batch a test let run on ends before its files go
    deliverPending();
    HomeTrashTest::TearDown();
}

void ToolTest::pickFolder(const FilePath& folder) { answerPicker(FolderChoice{{folder}, std::nullopt}); }

void ToolTest::answerPicker(const FolderChoice& choice) {
    ASSERT_FALSE(platform_->folderRequests.empty()) << "no folder picker was opened";
    // The callback is moved out and its request removed before it runs: if answering opens another
    // picker, that one is added at the back, and a later removal would drop it instead.
    auto answer = std::move(platform_->folderRequests.back());
    platform_->folderRequests.pop_back();
    answer(choice);
    deliverPending();
}

void ToolTest::confirm(DeleteConfirmation::Choice choice) {
    ASSERT_FALSE(platform_->confirmations.empty()) << "no confirmation was shown";
    auto answer = std::move(platform_->confirmations.back().answer);
    platform_->confirmations.pop_back();
    answer(std::size_t(choice));
    deliverPending();
}

void ToolTest::saveTo(const FilePath& file) {
    ASSERT_FALSE(platform_->saves.empty()) << "no save panel was shown";
    auto choose = std::move(platform_->saves.back().choose);
    platform_->saves.pop_back();
    choose(file);
    deliverPending();
}

void click(QAbstractButton* button) {
    // A failed ASSERT leaves only this helper, with the button not clicked; the calling test goes
    // on.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(shown(button)) << "the button is hidden: " << button->text().toStdString();
    ASSERT_TRUE(button->isEnabled()) << "the button is disabled: " << button->text().toStdString();
    button->click();
    deliverPending();
}

void clickBannerUndo(const QWidget* view) {
    auto* banner = view->findChild<StatusBanner*>();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->offersUndo());
    click(banner->undoButton());
}

void showAsWindow(QWidget* view) {
    view->resize(900, 600);
    view->show();
    deliverPending();
}

bool shown(const QWidget* widget) { return widget != nullptr && widget->isVisible(); }

}  // namespace quillmere::testing
