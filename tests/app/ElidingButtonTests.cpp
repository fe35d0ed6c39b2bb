/*
 * Checks how a button gives up its label as it narrows: the whole text at its size hint, a
 * shortened text ending in an ellipsis at half that width, and an empty text at its minimum, while
 * the accessible name stays whole.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QWidget>

#include "app/ElidingButton.h"
#include "app/SymbolIcon.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

class ElidingButtonTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

TEST_F(ElidingButtonTest, GivesWayDownToItsSymbolAndComesBackWhole) {
    ElidingButton button(SymbolIcon::icon("clock.badge.xmark"),
                         QStringLiteral("Supprimer anciens (3 · 1,2 Go)"));
    button.show();
    button.resize(button.sizeHint());
    EXPECT_EQ(button.text(), "Supprimer anciens (3 · 1,2 Go)");
    EXPECT_LT(button.minimumSizeHint().width(), button.sizeHint().width() / 3);

    button.resize(button.sizeHint().width() / 2, button.height());
    EXPECT_TRUE(button.text().endsWith(QStringLiteral("…")));
    // Chopping one character drops the ellipsis, so what is left must be the unbroken start of the
    // full text: the cut falls at the end, not in the middle.
    EXPECT_TRUE(QStringLiteral("Supprimer anciens (3 · 1,2 Go)").startsWith(button.text().chopped(1)));
    EXPECT_EQ(button.accessibleName(), "Supprimer anciens (3 · 1,2 Go)");

    button.resize(button.minimumSizeHint());
    EXPECT_EQ(button.text(), "") << "the symbol alone";

    const int before = button.sizeHint().width();
    button.setFullText(QStringLiteral("Supprimer anciens (12 · 31,2 Go)"));
    EXPECT_GT(button.sizeHint().width(), before) << "it asks for the room of its whole text";
    button.resize(button.sizeHint());
    EXPECT_EQ(button.text(), "Supprimer anciens (12 · 31,2 Go)");
}

}  // namespace
}  // namespace quillmere
