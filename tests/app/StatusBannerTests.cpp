/*
 * Drives the status banner through its text, its undo link, its accessible names and its height.
 * The link follows the latest call: a message given with a callback shows it, while a message
 * without one, or a progress text, hides it. Banners are shown at chosen widths because both the
 * shortening of the text and the height depend on the width. Where a test measures layout, it
 * processes pending events first so that the sizes read are settled ones.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "app/StatusBanner.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/LinkButton.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

class StatusBannerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

// A screen reader reads the whole text of a shortened label and of the banner.
TEST_F(StatusBannerTest, ScreenReadersGetTheWholeMessage) {
    const QString message = QStringLiteral(
        "12 élément(s) · 151,6 Ko mis à la corbeille, "
        "dont des dossiers aux noms beaucoup trop longs pour la ligne.");
    StatusBanner banner(message, [] {});
    banner.resize(260, 60);
    banner.show();
    // The rest of the test means something only if the text really is cut at 260 pixels, so this
    // stops the test when it is not.
    ASSERT_NE(banner.messageLabel()->displayedLines().join(QString()), message) << "shortened on screen";

    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(banner.messageLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->role(), QAccessible::StaticText);
    EXPECT_EQ(label->text(QAccessible::Name), message);
    // The banner has an interface of its own, with the alert role, and gives the same full text as
    // the label inside it.
    QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(&banner);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->role(), QAccessible::AlertMessage);
    EXPECT_EQ(whole->text(QAccessible::Name), message);

    // The name follows the text (the change is announced where a screen reader listens: checked
    // in the real window, since offscreen windows have no accessibility bus).
    banner.setMessage(QStringLiteral("Suppression annulée · 12 élément(s) restauré(s)."));
    // The interface obtained before the change is asked again, so the name has to be worked out on
    // request and not kept from the first query.
    EXPECT_EQ(label->text(QAccessible::Name), "Suppression annulée · 12 élément(s) restauré(s).");

    // A name given on purpose wins over the text.
    banner.messageLabel()->setAccessibleName(QStringLiteral("Statut"));
    EXPECT_EQ(label->text(QAccessible::Name), "Statut");
}

// A batch's moving count is shown without "Annuler" (announced once, when it first shows); the
// message that ends it brings the link back.
TEST_F(StatusBannerTest, AMovingCountGivesWayToTheMessageThatEndsIt) {
    StatusBanner banner(QStringLiteral("1 élément(s) · 3 Ko mis à la corbeille."), [] {});
    banner.resize(600, 40);
    banner.show();
    banner.showProgress(QStringLiteral("Mise à la corbeille… 1 sur 3"));
    // Progress texts replace one another; nothing of the first one remains in message().
    banner.showProgress(QStringLiteral("Mise à la corbeille… 2 sur 3"));
    EXPECT_EQ(banner.message(), "Mise à la corbeille… 2 sur 3");
    // The banner's own answer and the button's visibility are checked apart, since either could go
    // stale without the other.
    EXPECT_FALSE(banner.offersUndo());
    EXPECT_FALSE(banner.undoButton()->isVisible());
    // This call brings its own callback, and that is what makes the link visible again.
    banner.setMessage(QStringLiteral("3 élément(s) · 12 Ko mis à la corbeille."), [] {});
    EXPECT_EQ(banner.message(), "3 élément(s) · 12 Ko mis à la corbeille.");
    EXPECT_TRUE(banner.undoButton()->isVisible());
}

TEST_F(StatusBannerTest, OffersAnnulerOnlyWithAnUndoAction) {
    StatusBanner plain(QStringLiteral("2 élément(s) · 3 Mo supprimé(s) définitivement."));
    plain.resize(600, 40);
    plain.show();
    EXPECT_EQ(plain.message(), "2 élément(s) · 3 Mo supprimé(s) définitivement.");
    EXPECT_FALSE(plain.offersUndo());
    EXPECT_FALSE(plain.undoButton()->isVisible());

    int undone = 0;
    bool busy = false;
    // The callback writes to undone and busy by reference, so both are declared before the banner
    // and outlive it.
    StatusBanner undoable(QStringLiteral("1 élément(s) · 999 o mis à la corbeille."), [&] {
        ++undone;
        // The cursor has to be read inside the callback, as it is back to normal once the click
        // returns. overrideCursor() is null when none is set, hence the test before the shape.
        busy =
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    undoable.resize(600, 40);
    undoable.show();
    ASSERT_TRUE(undoable.undoButton()->isVisible());
    EXPECT_EQ(undoable.undoButton()->text(), "Annuler");
    QTest::mouseClick(undoable.undoButton(), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    EXPECT_TRUE(busy) << "busy cursor while the restore runs";
    // Null means that each cursor pushed for the restore was popped again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The model answers with a message of its own and no undo record.
    undoable.setMessage(QStringLiteral("Suppression annulée · 1 élément(s) restauré(s)."));
    EXPECT_FALSE(undoable.undoButton()->isVisible());
    // The message above carried no callback, so a click must not run the earlier one again and the
    // count stays at 1.
    QTest::mouseClick(undoable.undoButton(), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
}

TEST_F(StatusBannerTest, ALongMessageIsCutAfterTwoLinesAndMarkupShowsAsTyped) {
    QString message = QStringLiteral("<b>rapport</b> ");
    // Adds fichier0 to fichier39, far more than two lines can hold at a width of 400.
    for (int i = 0; i < 40; ++i) message += QStringLiteral("fichier%1 ").arg(i);
    StatusBanner banner(message, [] {});
    banner.resize(400, 60);
    banner.show();
    // Lets the pending layout work happen before the lines and heights are read.
    QCoreApplication::processEvents();
    ElidedLabel* label = banner.messageLabel();
    const QStringList lines = label->displayedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("<b>rapport</b>"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…")));
    // The real height may exceed two lines by one pixel, while heightForWidth must be exact: with
    // a line spacing of 16, at most 33 for the first and 32 for the second.
    EXPECT_LE(label->height(), 2 * label->fontMetrics().lineSpacing() + 1);
    EXPECT_EQ(label->heightForWidth(label->width()), 2 * label->fontMetrics().lineSpacing());

    StatusBanner shortOne(QStringLiteral("3 élément(s) · 1 Ko mis à la corbeille."));
    shortOne.resize(600, 40);
    shortOne.show();
    EXPECT_EQ(shortOne.messageLabel()->displayedLines(),
              QStringList{"3 élément(s) · 1 Ko mis à la corbeille."});
}

TEST_F(StatusBannerTest, AnnulerComingAndGoingLeavesTheHeightAsItWas) {
    QString twoLines = QStringLiteral("2 mis à la corbeille, 1 en échec.");
    // Appends " suite0" to " suite11" so that the second message needs more than the short one's
    // single line.
    for (int i = 0; i < 12; ++i) twoLines += QStringLiteral(" suite%1").arg(i);
    for (const QString& message : {QStringLiteral("3 élément(s) · 1 Ko mis à la corbeille."), twoLines}) {
        SCOPED_TRACE(message.toStdString());
        // Laid out as the tools do: the banner above the rest of a column.
        QWidget column;
        // The layout and the banner belong to the column, which is on the stack, so each message
        // starts with fresh widgets.
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* banner = new StatusBanner(message);
        layout->addWidget(banner);
        // The stretch takes the spare height; without it the banner could be given much of the 300
        // pixels and its own height would not show.
        layout->addStretch(1);
        column.resize(420, 300);
        column.show();
        QCoreApplication::processEvents();
        const int without = banner->height();

        // The text is the same as before, so any difference in height could come only from the
        // link appearing.
        banner->setMessage(message, [] {});
        QCoreApplication::processEvents();
        ASSERT_TRUE(banner->undoButton()->isVisible());
        EXPECT_EQ(banner->height(), without);

        banner->setMessage(message);
        QCoreApplication::processEvents();
        EXPECT_EQ(banner->height(), without);
    }
}

}  // namespace
}  // namespace quillmere
