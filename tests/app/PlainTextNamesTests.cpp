#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QToolTip>

#include <string>

#include "app/DeleteConfirmation.h"
#include "app/EntryTable.h"
#include "app/PendingDeletion.h"
#include "app/SelectionSet.h"
#include "app/ToolWelcome.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// A name that reads as markup and runs over lines: it must show exactly as typed.
const std::string markupName = "<b>x</b> <font color=red>y</font>\nsuite.txt";

// The text a label puts on screen, whichever way it reads what it was given.
QString shownText(const QLabel& label) {
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich) return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

// The text of the tooltip that `widget` shows at `point`, as drawn.
QString toolTipShownAt(QWidget& widget, QPoint point) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, widget.mapToGlobal(point));
    QCoreApplication::sendEvent(&widget, &help);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) {
            return shownText(*static_cast<QLabel*>(top));
        }
    }
    return {};
}

class PlainTextNamesTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override {
        QToolTip::hideText();
        testing::resetApplicationState();
    }
};

TEST_F(PlainTextNamesTest, ConfirmationShowsTheNameAndItsLineBreaksAsTyped) {
    QWidget view;
    view.resize(600, 400);
    view.show();
    DeleteConfirmation confirmation(&view, [](const auto&, bool) {});
    const PendingDeletion pending =
        PendingDeletion::single(Entry{FilePath("/home/u/x"), markupName, 2048, false, std::nullopt});
    confirmation.request(pending);

    QMessageBox* box = view.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    const QString message = DeleteConfirmation::message(pending);
    ASSERT_TRUE(message.contains(QStringLiteral("\n\n« Mettre")));
    bool messageShown = false;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;  // the icon
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(shownText(*label), label->text()) << "no label of the box reads markup";
        if (shownText(*label) == message) messageShown = true;
    }
    EXPECT_TRUE(messageShown) << "the name, its line break and the blank line before the explanation";
}

// The tooltip of a name is its whole path, which tells apart rows of one name.
TEST_F(PlainTextNamesTest, TableTooltipShowsThePathAsTyped) {
    EntrySortOrder order;
    SelectionSet selection;
    EntryTable table(order, QStringLiteral("Nom"), true, selection, [](const Entry&) {});
    table.setEntries({Entry{FilePath("/home/u/" + markupName), markupName, 2048, false, std::nullopt}});
    table.resize(600, 300);
    table.show();
    const QRect cell = table.visualRect(table.model()->index(0, EntryTable::nameColumn));
    EXPECT_EQ(toolTipShownAt(*table.viewport(), cell.center()),
              QString::fromStdString("/home/u/" + markupName));
}

TEST_F(PlainTextNamesTest, RecentFolderTooltipShowsThePathAsTyped) {
    const FilePath folder("/home/u/" + markupName);
    ToolWelcome welcome(
        QStringLiteral("folder"), QStringLiteral("Titre"), QStringLiteral("Message"), std::nullopt,
        QStringLiteral("Choisir un dossier"), [] {}, Qt::blue, {folder}, [](const FilePath&) {});
    welcome.resize(700, 700);
    welcome.show();
    ASSERT_EQ(welcome.recentRows().size(), 1u);
    ToolWelcome::RecentRow* row = welcome.recentRows()[0];
    EXPECT_EQ(toolTipShownAt(*row, row->rect().center()), QString::fromStdString(folder.bytes()));
}

}  // namespace
}  // namespace quillmere
