/*
 * Follows a deletion request from the question put to the user to the callback that carries it
 * out. Most tests install a recording platform, which keeps every question together with its
 * answer function, so the test decides when and how the user replies. An answer is a button's
 * index, or empty when the dialog was closed without one. The callback removes nothing and just
 * records its arguments and the state around it. The last test leaves the recording platform out
 * and works a real message box.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <unordered_set>
#include <vector>

#include "app/DeleteConfirmation.h"
#include "app/Platform/DesktopPlatform.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/RecordingPlatform.h"

namespace quillmere {
namespace {

// One run of the callback. The pending flag and the cursor are sampled inside the callback, since
// both are back to idle once the answer has been handled.
struct Call {
    std::unordered_set<FilePath> urls;
    bool permanently;
    bool pendingWhileRunning;
    bool waitCursor;
};

Entry entry(const std::string& path, int64_t size) {
    const FilePath url(path);
    return Entry{url, url.lastComponent(), size, false, std::nullopt};
}

class DeleteConfirmationTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::resetApplicationState();
        window_ = std::make_unique<QWidget>();
        view_ = new QWidget(window_.get());
        // The lambda reads confirmation_ when it is called, not when it is created, so the member
        // is already assigned by then.
        confirmation_ =
            new DeleteConfirmation(view_, [this](const std::unordered_set<FilePath>& urls, bool permanently) {
                const QCursor* cursor = QGuiApplication::overrideCursor();
                // overrideCursor returns null when no override is set, so the pointer is tested
                // before its shape is read.
                calls_.push_back({urls, permanently, confirmation_->pending().has_value(),
                                  cursor != nullptr && cursor->shape() == Qt::WaitCursor});
            });
    }
    void TearDown() override {
        // The window goes first, so its widgets are destroyed before the application state is
        // reset. A test that already dropped it leaves a null pointer here, which is harmless.
        window_.reset();
        testing::resetApplicationState();
    }

    PendingDeletion twoItems() const {
        // The path /d/a is there twice on purpose: the question counts 3 items, while the callback
        // receives a set of 2 paths.
        const std::vector<Entry> entries{entry("/d/a", 10), entry("/d/b", 20), entry("/d/a", 10)};
        return PendingDeletion::many(entries);
    }

    std::unique_ptr<QWidget> window_;
    // Owned by window_ through Qt's parent link, so this pointer dangles once a test resets the
    // window.
    QWidget* view_;
    DeleteConfirmation* confirmation_;
    std::vector<Call> calls_;
};

TEST_F(DeleteConfirmationTest, EachDestructiveButtonPerformsOnceWithItsMode) {
    // Button 0 is the Trash and button 1 the permanent deletion; each is paired with the flag the
    // callback should get.
    for (const auto& [button, permanently] :
         {std::pair{std::size_t(0), false}, std::pair{std::size_t(1), true}}) {
        // A new platform for each pass makes confirmations[0] this pass's question. The fixture's
        // calls_ outlives the pass and is cleared by hand.
        testing::ScopedRecordingPlatform platform;
        calls_.clear();
        confirmation_->request(twoItems());
        ASSERT_EQ(platform->confirmations.size(), 1u);
        EXPECT_EQ(platform->confirmations[0].parent, window_.get()) << "window-modal over the view's window";
        EXPECT_EQ(platform->confirmations[0].request.title, "Comment supprimer ?");
        EXPECT_TRUE(platform->confirmations[0].request.message.startsWith("3 éléments · "));
        EXPECT_TRUE(confirmation_->pending());
        EXPECT_TRUE(calls_.empty()) << "nothing happens before an answer";

        // The callback runs within the answer call itself, so its record can be checked on the
        // next line.
        platform->confirmations[0].answer(button);
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_EQ(calls_[0].permanently, permanently);
        EXPECT_EQ(calls_[0].urls, (std::unordered_set<FilePath>{FilePath("/d/a"), FilePath("/d/b")}));
        EXPECT_TRUE(calls_[0].pendingWhileRunning) << "performed before the pending deletion is cleared";
        EXPECT_TRUE(calls_[0].waitCursor) << "busy cursor while the removal runs";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(confirmation_->pending());
    }
}

TEST_F(DeleteConfirmationTest, CancellingOrClosingPerformsNothing) {
    // Index 2 is "Annuler"; the empty value stands for a dialog closed without a choice.
    for (const std::optional<std::size_t>& answer :
         {std::optional<std::size_t>(2), std::optional<std::size_t>()}) {
        testing::ScopedRecordingPlatform platform;
        int changes = 0;
        const auto connection =
            QObject::connect(confirmation_, &DeleteConfirmation::pendingChanged, [&] { ++changes; });
        confirmation_->request(twoItems());
        platform->confirmations[0].answer(answer);
        // The lambda refers to this pass's counter, and confirmation_ outlives it, so the
        // connection must end with the pass.
        QObject::disconnect(connection);
        EXPECT_TRUE(calls_.empty());
        EXPECT_FALSE(confirmation_->pending());
        // One signal when the request becomes pending and one when it is cleared.
        EXPECT_EQ(changes, 2);
    }
}

TEST_F(DeleteConfirmationTest, ANewerRequestReplacesTheWaitingOne) {
    testing::ScopedRecordingPlatform platform;
    confirmation_->request(twoItems());
    const PendingDeletion single = PendingDeletion::single(entry("/d/c", 5));
    confirmation_->request(single);
    ASSERT_EQ(platform->confirmations.size(), 2u);
    EXPECT_EQ(confirmation_->pending()->id, single.id);

    // Answers "permanently" to the first question while /d/c is waiting. If the answer were
    // applied to whatever is pending, /d/c would be erased, so it has to be tied to the request it
    // was asked for.
    platform->confirmations[0].answer(std::size_t(1));  // the older dialog answers late
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(confirmation_->pending()->id, single.id);

    platform->confirmations[1].answer(std::size_t(0));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].urls, std::unordered_set<FilePath>{FilePath("/d/c")});
    EXPECT_FALSE(calls_[0].permanently);
}

TEST_F(DeleteConfirmationTest, AnAnswerAfterTheViewIsGoneDoesNothing) {
    testing::ScopedRecordingPlatform platform;
    confirmation_->request(twoItems());
    // Destroys the view while the platform still holds the answer function, which must cope with
    // its target being gone.
    window_.reset();
    platform->confirmations[0].answer(std::size_t(1));
    EXPECT_TRUE(calls_.empty());
}

// Returns the first visible top-level widget of type T, or null. The visibility test passes over
// dialogs that are closed but not yet destroyed.
template <typename T>
T* visibleTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
    }
    return nullptr;
}

// The desktop's dialog: Escape and Return answer "Annuler", markup in a name shows as typed.
TEST_F(DeleteConfirmationTest, DesktopDialogIsSafeByDefault) {
    window_->show();
    // With no recording platform this opens a QMessageBox and returns while it is still open; the
    // test then acts as the user.
    confirmation_->request(
        PendingDeletion::single(Entry{FilePath("/d/rd"), "<b>R&D</b>", 2000000, false, std::nullopt}));
    auto* box = visibleTopLevel<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->parentWidget(), window_.get());
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->informativeText().startsWith("<b>R&D</b> · 2 Mo\n\n"));
    QTest::keyClick(box, Qt::Key_Escape);
    // A deleteLater needs an event loop, which the test does not run. Flushing those deletions
    // here clears the finished box away before the next request opens another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(calls_.empty());
    EXPECT_FALSE(confirmation_->pending());

    confirmation_->request(PendingDeletion::single(entry("/d/x", 1)));
    box = visibleTopLevel<QMessageBox>();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(calls_.empty()) << "Return presses Annuler";
    EXPECT_FALSE(confirmation_->pending());

    confirmation_->request(PendingDeletion::single(entry("/d/x", 1)));
    box = visibleTopLevel<QMessageBox>();
    ASSERT_NE(box, nullptr);
    QStringList texts;
    QAbstractButton* trash = nullptr;
    // QMessageBox lays out its buttons by role and platform style, so the one to press is found by
    // its text and not by position.
    for (QAbstractButton* button : box->buttons()) {
        texts << button->text();
        if (button->text() == "Mettre à la corbeille") trash = button;
    }
    EXPECT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.contains("Supprimer définitivement"));
    EXPECT_TRUE(texts.contains("Annuler"));
    ASSERT_NE(trash, nullptr);
    trash->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_FALSE(calls_[0].permanently);
    EXPECT_FALSE(confirmation_->pending());
}

}  // namespace
}  // namespace quillmere
