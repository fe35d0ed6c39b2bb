/*
 * Checks the table that lists the folders found by a search: its columns, the text and colours of
 * its cells, and what the mouse can do on each of them. The fixture builds the table with a fixed
 * clock and a sort order and selection it owns, then tests read cells through the model or send
 * events to the viewport. Deletions asked for in the menu are noted in a list, so no folder is
 * needed on disk.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/ListTool/SelectionSet.h"
#include "app/Style/Colors.h"
#include "app/Tools/FolderSearch/FoundFolderTable.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/RecordingPlatform.h"

namespace quillmere {
namespace {

using namespace std::chrono;

// A fixed moment, 20000 days after the clock's epoch. Ages are counted from it, so texts such as
// "2 months ago" do not depend on the day the tests run.
const Entry::Date now = Entry::Date(hours(24 * 20000));

// Every entry gets the same name whatever its path, so tests tell rows apart by path. An empty
// date stands for a folder whose modification time is not known.
Entry folder(const std::string& path, int64_t size, std::optional<Entry::Date> modified) {
    return Entry{FilePath(path), "node_modules", size, true, modified};
}

// A finder's rows, whose deletion item runs `onDelete`.
EntryActions deleting(std::function<void(const Entry&)> onDelete) {
    // Starts from the actions that only reveal and adds the deletion, which gives the path's menu
    // its second item.
    EntryActions actions = EntryActions::revealing();
    actions.onDelete = std::move(onDelete);
    return actions;
}

class FoundFolderTableTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override {
        // The table goes before the state is reset, so no live widget is there to react to the
        // reset.
        table_.reset();
        testing::resetApplicationState();
    }

    // Can be called more than once in a test: the new table replaces the old one, while the sort
    // order and the selection carry on. Any clock set in the options is overwritten by the fixed
    // one.
    void make(FoundFolderTable::Options options) {
        options.now = [] { return now; };
        table_ = std::make_unique<FoundFolderTable>(
            std::move(options), selection_, sortOrder_,
            deleting([this](const Entry& e) { deleted_.push_back(e.url.bytes()); }));
        table_->resize(800, 300);
        table_->show();
    }
    QVariant data(int row, int column, int role) const {
        return table_->model()->index(row, column).data(role);
    }
    // The sort order decides where a row lands, so it is found by path. -1 means that the path is
    // not listed.
    int rowOf(const std::string& path) const {
        for (int row = 0; row < table_->model()->rowCount(); ++row) {
            if (table_->entryModel()->entryAt(row).url.bytes() == path) return row;
        }
        return -1;
    }
    QPoint cell(int row, int column) const {
        return table_->visualRect(table_->model()->index(row, column)).center();
    }
    // Sends a right click to the viewport and returns the items of the menu it opens, with a dash
    // for a separator. An empty list means that no menu opened there. The menu is closed before
    // returning, so it cannot be used to trigger an item.
    QStringList menuAt(QPoint position) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                                table_->viewport()->mapToGlobal(position));
        QApplication::sendEvent(table_->viewport(), &event);
        QStringList items;
        if (QMenu* menu = table_->contextMenu()) {
            for (QAction* action : menu->actions()) items << (action->isSeparator() ? "—" : action->text());
            menu->close();
        }
        return items;
    }

    // The table works on this very object: a header click made on it in a test reorders the rows.
    // It and the selection are declared before table_, so they are destroyed after it.
    EntrySortOrder sortOrder_;
    SelectionSet selection_;
    std::unique_ptr<FoundFolderTable> table_;
    std::vector<std::string> deleted_;
};

TEST_F(FoundFolderTableTest, ColumnsWithAndWithoutTheModificationDate) {
    make({});
    ASSERT_EQ(table_->model()->columnCount(), 3);
    EXPECT_EQ(table_->model()->headerData(1, Qt::Horizontal).toString(), "Chemin");
    EXPECT_EQ(table_->model()->headerData(2, Qt::Horizontal).toString(), "Taille");
    // Without the date the column does not exist, which -1 tells, and the size moves up from
    // column 3 to 2.
    EXPECT_EQ(table_->modifiedColumn(), -1);
    EXPECT_EQ(table_->sizeColumn(), 2);

    FoundFolderTable::Options dated;
    dated.showsModified = true;
    dated.pathTitle = QStringLiteral("Dépôt");
    make(dated);
    ASSERT_EQ(table_->model()->columnCount(), 4);
    EXPECT_EQ(table_->model()->headerData(1, Qt::Horizontal).toString(), "Dépôt");
    EXPECT_EQ(table_->model()->headerData(2, Qt::Horizontal).toString(), "Modifié");
    EXPECT_EQ(table_->model()->headerData(3, Qt::Horizontal).toString(), "Taille");
    EXPECT_EQ(table_->columnWidth(0), 28);
    EXPECT_EQ(table_->columnWidth(2), 150);
    EXPECT_EQ(table_->columnWidth(3), 120);
    EXPECT_EQ(table_->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    // A width of 50 is asked for and 120 is what the column takes.
    table_->horizontalHeader()->resizeSection(2, 50);
    EXPECT_EQ(table_->columnWidth(2), 120) << "the date keeps its minimum";
}

TEST_F(FoundFolderTableTest, RowsShowThePathTheRelativeDateAndTheSize) {
    FoundFolderTable::Options options;
    options.showsModified = true;
    make(options);
    table_->setEntries({folder("/p/a/node_modules", 4000, now - hours(24 * 75)),
                        folder("/p/b/node_modules", 2000, std::nullopt)});
    const int a = rowOf("/p/a/node_modules");
    const int b = rowOf("/p/b/node_modules");
    EXPECT_EQ(data(a, 1, Qt::DisplayRole).toString(), "/p/a/node_modules");
    EXPECT_EQ(data(a, 1, EntryTableModel::SymbolRole).toString(), "shippingbox.fill");
    EXPECT_EQ(data(a, 1, EntryTableModel::ElideModeRole).toInt(), int(Qt::ElideMiddle));
    // 75 days are two and a half months, cut down to 2.
    EXPECT_EQ(data(a, 2, Qt::DisplayRole).toString(), "il y a 2 mois");
    EXPECT_EQ(data(b, 2, Qt::DisplayRole).toString(), "—");
    EXPECT_EQ(data(a, 2, Qt::ForegroundRole).value<QColor>(), Colors::secondary(table_->palette()));
    EXPECT_EQ(data(a, 3, Qt::DisplayRole).toString(), "4 Ko");
    // The share is taken from the largest folder, not from the total: 2000 / 4000 gives 0.5.
    EXPECT_DOUBLE_EQ(data(b, 3, EntryTableModel::FractionRole).toDouble(), 0.5);
    EXPECT_EQ(data(a, 1, EntryTableModel::BadgeRole).toString(), "") << "no highlight asked";

    // By date: a folder without one sorts with the oldest.
    sortOrder_.headerClicked(EntrySortKey::modifiedAt);
    // The first click puts the oldest first and the second turns the order round, so the row is
    // looked up after each of them.
    EXPECT_EQ(rowOf("/p/b/node_modules"), 0);
    sortOrder_.headerClicked(EntrySortKey::modifiedAt);
    EXPECT_EQ(rowOf("/p/b/node_modules"), 1);
}

TEST_F(FoundFolderTableTest, HighlightedRowsTakeTheOrangeAndTheBadge) {
    // Captured by reference below, so changing it later changes the answer for rows already in the
    // table.
    bool highlightOld = true;
    FoundFolderTable::Options options;
    options.showsModified = true;
    options.badge = QStringLiteral("ancien");
    // The date is tested before it is read, so a folder without one is never highlighted. With a
    // limit of 30 days, the one aged 60 days is and the one aged a day is not.
    options.isHighlighted = [&](const Entry& e) {
        return highlightOld && e.modifiedAt && *e.modifiedAt < now - hours(24 * 30);
    };
    options.symbol = [](const Entry& e) {
        return e.url.bytes().ends_with("b") ? QStringLiteral("hammer") : QString("shippingbox.fill");
    };
    make(options);
    table_->setEntries({folder("/p/old", 10, now - hours(24 * 60)), folder("/p/new", 10, now - hours(24)),
                        folder("/p/b", 10, std::nullopt)});
    const QColor orange = Colors::named(NamedColor::Orange, table_->palette());
    const QColor accent = Colors::accent(table_->palette());
    const int old = rowOf("/p/old");
    const int recent = rowOf("/p/new");
    EXPECT_EQ(data(old, 1, EntryTableModel::BadgeRole).toString(), "ancien");
    // The tint covers the path and the size alike; the date takes its colour through the text
    // instead.
    EXPECT_EQ(data(old, 1, EntryTableModel::TintRole).value<QColor>(), orange);
    // The date's orange, made deep enough to read on the rows.
    EXPECT_EQ(data(old, 2, Qt::ForegroundRole).value<QColor>(), Colors::readable(orange, table_->palette()));
    EXPECT_EQ(data(old, 3, EntryTableModel::TintRole).value<QColor>(), orange);
    EXPECT_EQ(data(recent, 1, EntryTableModel::BadgeRole).toString(), "");
    EXPECT_EQ(data(recent, 1, EntryTableModel::TintRole).value<QColor>(), accent);
    EXPECT_EQ(data(recent, 3, EntryTableModel::TintRole).value<QColor>(), accent);
    EXPECT_EQ(data(rowOf("/p/b"), 1, EntryTableModel::SymbolRole).toString(), "hammer");

    // What decides a highlight is read when a cell is drawn; nothing is kept.
    highlightOld = false;
    // The flag lives outside the table, which cannot notice that it changed, so whoever changes it
    // has to ask for the refresh. Row numbers stay valid, since the order is left as it was.
    table_->refreshHighlights();
    EXPECT_EQ(data(old, 1, EntryTableModel::BadgeRole).toString(), "");
    EXPECT_EQ(data(old, 2, Qt::ForegroundRole).value<QColor>(), Colors::secondary(table_->palette()));
    table_->grab();  // draws the badge path without a fault
}

TEST_F(FoundFolderTableTest, OnlyThePathCellRevealsAndOffersTheDeletion) {
    // Records what would be revealed, so that the double clicks can be checked without opening
    // anything.
    testing::ScopedRecordingPlatform platform;
    FoundFolderTable::Options options;
    options.showsModified = true;
    make(options);
    table_->setEntries({folder("/p/a/node_modules", 10, now)});
    EXPECT_EQ(menuAt(cell(0, 1)), (QStringList{"Révéler dans le Finder", "Supprimer…"}));
    EXPECT_TRUE(menuAt(cell(0, 2)).isEmpty());
    EXPECT_TRUE(menuAt(cell(0, 3)).isEmpty());
    EXPECT_TRUE(menuAt(cell(0, 0)).isEmpty());

    const QPoint path = cell(0, 1);
    // The event is sent by hand because menuAt closes the menu and returns texts only, and here
    // the item has to be triggered.
    QContextMenuEvent event(QContextMenuEvent::Mouse, path, table_->viewport()->mapToGlobal(path));
    QApplication::sendEvent(table_->viewport(), &event);
    QMenu* menu = table_->contextMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().last()->trigger();
    EXPECT_EQ(deleted_, std::vector<std::string>{"/p/a/node_modules"});

    QTest::mouseDClick(table_->viewport(), Qt::LeftButton, {}, cell(0, 2));
    QTest::mouseDClick(table_->viewport(), Qt::LeftButton, {}, cell(0, 3));
    // Checked before the path is double-clicked, so the empty list shows that neither the date nor
    // the size reveals anything.
    EXPECT_TRUE(platform->revealed.empty());
    QTest::mouseDClick(table_->viewport(), Qt::LeftButton, {}, cell(0, 1));
    EXPECT_EQ(platform->revealed, std::vector<FilePath>{FilePath("/p/a/node_modules")});
}

}  // namespace
}  // namespace quillmere
