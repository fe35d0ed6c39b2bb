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
#include "app/ListTool/SelectionSet.h"
#include "app/PendingDeletion.h"
#include "app/Style/DisplayText.h"
#include "app/ToolWelcome.h"
#include "app/Tools/Duplicates/DuplicateGroupListModel.h"
#include "app/TreemapView.h"
#include "core/CSVExport.h"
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

// A file ending in ".exe" whose name holds a right-to-left override: drawn as the bidirectional
// algorithm orders it, "photo" RLO "gpj.exe" reads as "photoexe.jpg".
const std::string spoofName = "photo\u202Egpj.exe";
const QString spoofShown = QStringLiteral("photo<U+202E>gpj.exe");

TEST_F(PlainTextNamesTest, BidirectionalControlsShowAsVisibleMarksAndOnlyOnScreen) {
    const struct {
        const char* bytes;
        const char* shown;
    } controls[] = {{"\u202A", "<U+202A>"}, {"\u202B", "<U+202B>"}, {"\u202C", "<U+202C>"},
                    {"\u202D", "<U+202D>"}, {"\u202E", "<U+202E>"}, {"\u2066", "<U+2066>"},
                    {"\u2067", "<U+2067>"}, {"\u2068", "<U+2068>"}, {"\u2069", "<U+2069>"},
                    {"\u200E", "<U+200E>"}, {"\u200F", "<U+200F>"}, {"\u061C", "<U+061C>"}};
    for (const auto& control : controls) {
        EXPECT_EQ(DisplayText::of(std::string("a") + control.bytes + "b"),
                  QStringLiteral("a") + QString::fromLatin1(control.shown) + QStringLiteral("b"))
            << control.shown;
    }
    // Other text, right-to-left letters and the neighbouring joiners included, stays as it is.
    EXPECT_EQ(DisplayText::of(std::string("שלום\u200D\u2060caf\xe9")),
              QStringLiteral("שלום\u200D\u2060caf\uFFFD"));
    EXPECT_EQ(DisplayText::of(FilePath("/home/u/" + spoofName)), QStringLiteral("/home/u/") + spoofShown);

    const Entry entry{FilePath("/home/u/" + spoofName), spoofName, 2048, false, std::nullopt};
    // The table's cells, their tooltips and what screen readers read.
    EntrySortOrder order;
    SelectionSet selection;
    EntryTable table(order, QStringLiteral("Nom"), true, selection, [](const Entry&) {});
    table.setEntries({entry});
    const QModelIndex name = table.model()->index(0, EntryTable::nameColumn);
    EXPECT_EQ(name.data(Qt::DisplayRole).toString(), spoofShown);
    EXPECT_EQ(name.data(Qt::ToolTipRole).toString(), QStringLiteral("/home/u/") + spoofShown);  // the path
    // The treemap's tile, the confirmation, a recent folder, a copy of the duplicate finder.
    EXPECT_TRUE(TreemapView::entryToolTip(entry).startsWith(spoofShown));
    const QString confirmation = DeleteConfirmation::message(PendingDeletion::single(entry));
    EXPECT_TRUE(confirmation.contains(spoofShown)) << confirmation.toStdString();
    ToolWelcome::RecentRow recent(FilePath("/home/" + spoofName + "/projets"), Qt::blue);
    EXPECT_EQ(recent.parentPath(), QStringLiteral("/home/") + spoofShown);
    DuplicateGroupListModel copies(selection);
    copies.setGroups(
        {DuplicateGroup("g", {entry, Entry{FilePath("/home/u/b"), "b", 2048, false, std::nullopt}})});
    EXPECT_EQ(copies.index(1).data(Qt::DisplayRole).toString(), QStringLiteral("/home/u/") + spoofShown);
    for (const QString& shown : {name.data(Qt::DisplayRole).toString(), confirmation, recent.parentPath()}) {
        EXPECT_FALSE(shown.contains(QChar(0x202E)));
    }

    // The exported file keeps the real bytes.
    const std::string csv = CSVExport::string(std::vector<Entry>{entry});
    EXPECT_NE(csv.find(spoofName), std::string::npos);
    EXPECT_EQ(csv.find("<U+202E>"), std::string::npos);
}

}  // namespace
}  // namespace quillmere
