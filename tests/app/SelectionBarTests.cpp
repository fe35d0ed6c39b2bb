#include <gtest/gtest.h>

#include <QTest>

#include "app/LinkButton.h"
#include "app/ProminentButton.h"
#include "app/SelectionBar.h"
#include "app/SelectionCheckbox.h"
#include "app/SelectionSet.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

class SelectionBarTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }

    std::unique_ptr<SelectionBar> bar(int64_t count, int64_t size) {
        auto made = std::make_unique<SelectionBar>(
            count, size, [this] { ++selectAll_; }, [this] { ++clear_; }, [this] { ++delete_; });
        made->resize(700, 44);
        made->show();
        return made;
    }

    int selectAll_ = 0;
    int clear_ = 0;
    int delete_ = 0;
};

TEST_F(SelectionBarTest, NothingTickedInvitesToTickWithTheTrashDisabled) {
    for (const int64_t count : {int64_t(0), int64_t(-3)}) {
        auto shown = bar(count, 1234);
        EXPECT_EQ(shown->symbolName(), "checklist");
        EXPECT_EQ(shown->text(), "Cochez les éléments à supprimer");
        EXPECT_TRUE(shown->selectAllButton()->isVisible());
        EXPECT_EQ(shown->selectAllButton()->text(), "Tout sélectionner");
        EXPECT_FALSE(shown->clearButton()->isVisible());
        ASSERT_TRUE(shown->trashButton()->isVisible());
        EXPECT_EQ(shown->trashButton()->text(), "Mettre à la corbeille");
        EXPECT_EQ(shown->trashButton()->symbol(), "trash");
        EXPECT_FALSE(shown->trashButton()->isEnabled());
        QTest::mouseClick(shown->trashButton(), Qt::LeftButton);
        EXPECT_EQ(delete_, 0);
    }
    auto shown = bar(0, 0);
    QTest::mouseClick(shown->selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(selectAll_, 1);
    EXPECT_EQ(shown->text(), "Cochez les éléments à supprimer") << "the bar waits for the caller's new count";
}

TEST_F(SelectionBarTest, SomethingTickedShowsCountAndSizeWithTheTrashEnabled) {
    auto shown = bar(1, 999);
    EXPECT_EQ(shown->symbolName(), "checkmark.circle.fill");
    EXPECT_EQ(shown->text(), "1 sélectionné · 999 o");
    EXPECT_FALSE(shown->selectAllButton()->isVisible());
    ASSERT_TRUE(shown->clearButton()->isVisible());
    EXPECT_EQ(shown->clearButton()->text(), "Tout désélectionner");
    EXPECT_TRUE(shown->trashButton()->isEnabled());

    QTest::mouseClick(shown->clearButton(), Qt::LeftButton);
    QTest::mouseClick(shown->trashButton(), Qt::LeftButton);
    EXPECT_EQ(clear_, 1);
    EXPECT_EQ(delete_, 1);
    EXPECT_EQ(selectAll_, 0);

    shown->setSelection(1000, 0);
    EXPECT_EQ(shown->text(), "1000 sélectionnés · " + QString::fromStdString(SizeFormatter::string(0)));
    shown->setSelection(0, 0);
    EXPECT_EQ(shown->symbolName(), "checklist");
    EXPECT_FALSE(shown->trashButton()->isEnabled());
}

TEST(SelectionCheckbox, AClickTogglesExactlyItsOwnPath) {
    SelectionSet selection;
    selection.replace({FilePath("/d/other"), FilePath("/gone/from/the/list")});
    SelectionCheckbox box(selection, FilePath("/d/mine"));
    box.show();
    int changes = 0;
    QObject::connect(&selection, &SelectionSet::changed, [&] { ++changes; });

    EXPECT_FALSE(box.isChecked());
    EXPECT_TRUE(box.text().isEmpty());
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(selection.paths(), (SelectionSet::Paths{FilePath("/d/other"), FilePath("/gone/from/the/list"),
                                                      FilePath("/d/mine")}));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(selection.paths(),
              (SelectionSet::Paths{FilePath("/d/other"), FilePath("/gone/from/the/list")}));
    EXPECT_EQ(changes, 2);

    // Ticked by the view ("Tout sélectionner"): the box follows.
    selection.insert(FilePath("/d/mine"));
    EXPECT_TRUE(box.isChecked());
    selection.clear();
    EXPECT_FALSE(box.isChecked());
}

TEST(SelectionSet, ReportsOnlyRealChanges) {
    SelectionSet selection;
    int changes = 0;
    QObject::connect(&selection, &SelectionSet::changed, [&] { ++changes; });
    EXPECT_TRUE(selection.insert(FilePath("/a")));
    EXPECT_FALSE(selection.insert(FilePath("/a")));
    EXPECT_FALSE(selection.remove(FilePath("/b")));
    selection.replace({FilePath("/a")});
    selection.toggle(FilePath("/b"));
    selection.toggle(FilePath("/b"));
    selection.clear();
    selection.clear();
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(selection.empty());
}

}  // namespace
}  // namespace quillmere
