#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "app/DeleteConfirmation.h"
#include "app/Platform/Platform.h"
#include "core/FilePath.h"
#include "tests/app/support/RecordingPlatform.h"
#include "tests/app/support/ScriptedStream.h"
#include "tests/support/HomeTrashTest.h"

class QAbstractButton;

namespace quillmere::testing {

// The fixture of a tool's tests: a temporary home with its own Trash (on the fixture's file
// system), an empty settings store before and after each test, and a RecordingPlatform that keeps
// the folder pickers, confirmations and save panels the tool opens, so the test answers them.
class ToolTest : public HomeTrashTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers the folder picker the view opened last (it must have opened one).
    void pickFolder(const FilePath& folder);
    void answerPicker(const FolderChoice& choice);
    // Answers the deletion confirmation shown last with one of its buttons.
    void confirm(DeleteConfirmation::Choice choice);
    // Answers the save panel shown last with a file path.
    void saveTo(const FilePath& file);

    ScopedRecordingPlatform platform_;
};

// The child of `root` with that objectName; fails the test when there is none.
template <class W = QWidget>
W* findByName(const QWidget* root, const QString& name) {
    W* found = root->findChild<W*>(name);
    EXPECT_NE(found, nullptr) << "no widget named " << name.toStdString();
    return found;
}

// A user's click: only a button that is shown and enabled reacts.
void click(QAbstractButton* button);

// Clicks "Annuler" in the view's status banner (it must offer it).
void clickBannerUndo(const QWidget* view);

// Shows a view at a window's size (offscreen), so visibility can be asked of its parts.
void showAsWindow(QWidget* view);

// Whether the widget would show on screen (it and every parent up to the window shown).
bool shown(const QWidget* widget);

}  // namespace quillmere::testing
