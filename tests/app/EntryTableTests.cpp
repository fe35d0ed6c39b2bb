/*
 * Exercises a file table from its sorting rules up to clicks, keys, accessibility and menus. The
 * first tests call the sort functions and the size bar's geometry directly, without a widget. The
 * fixture then builds a real table over a sort order and a tick set that the test owns, and
 * records in two vectors what the table asks to open or delete. Input goes in as Qt events, and
 * results are read back from the model, the tick set or those vectors. Entries must be set before
 * a test looks up a row.
 */
#include <gtest/gtest.h>

#include <QAccessible>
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

#include "app/EntryTable.h"
#include "app/ListTool/SelectionSet.h"
#include "app/SizeBarCell.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/RecordingPlatform.h"

namespace quillmere {
namespace {

using Key = EntrySortKey;
using Direction = SortDirection;

// The path is derived from the name: entry("b", 20) lives at /root/b, the form in which the tick
// and menu tests expect it back. There is no modification date, so a test that sorts by date fills
// it in itself.
Entry entry(const std::string& name, int64_t size, bool directory = false) {
    return Entry{FilePath("/root/" + name), name, size, directory, std::nullopt};
}

std::vector<std::string> sortedNames(const std::vector<Entry>& entries,
                                     const EntrySortOrder::Comparators& order) {
    std::vector<std::string> names;
    for (const Entry& e : EntrySortOrder::sorted(entries, order)) names.push_back(e.name);
    return names;
}

TEST(EntrySortOrder, SortsByTheFirstKeyAndBreaksTiesWithTheNextStably) {
    // Sizes come in pairs to force ties: 30 for Fichier 10 and fichier 2, 10 for b and a. The
    // names a and A differ only in case, which makes them tie by name.
    const std::vector<Entry> entries{entry("b", 10),         entry("Fichier 10", 30), entry("a", 10),
                                     entry("fichier 2", 30), entry("A", 5),           entry("Fichier 1", 0)};
    EXPECT_EQ(sortedNames(entries, EntrySortOrder::largestFirst()),
              (std::vector<std::string>{"Fichier 10", "fichier 2", "b", "a", "A", "Fichier 1"}))
        << "equal sizes keep the order given";
    EXPECT_EQ(sortedNames(entries, {{Key::name, Direction::forward}}),
              (std::vector<std::string>{"a", "A", "b", "Fichier 1", "fichier 2", "Fichier 10"}))
        << "case-insensitive, numbers by value, equal names in the order given";
    // Reversing turns the comparison, not the finished list: a and A still tie, so a stays ahead
    // of A as it was given.
    EXPECT_EQ(sortedNames(entries, {{Key::name, Direction::reverse}}),
              (std::vector<std::string>{"Fichier 10", "fichier 2", "Fichier 1", "b", "a", "A"}));
    // Sizes rise 0, 5, 10, 30; within 10 the reversed name puts b before a, and within 30 it puts
    // Fichier 10 before fichier 2.
    EXPECT_EQ(sortedNames(entries, {{Key::sizeBytes, Direction::forward}, {Key::name, Direction::reverse}}),
              (std::vector<std::string>{"Fichier 1", "A", "b", "a", "Fichier 10", "fichier 2"}));
    EXPECT_EQ(sortedNames(entries, {}),
              (std::vector<std::string>{"b", "Fichier 10", "a", "fichier 2", "A", "Fichier 1"}));
    EXPECT_TRUE(EntrySortOrder::sorted({}, EntrySortOrder::largestFirst()).empty());
}

TEST(EntrySortOrder, DatesAndPathsSortToo) {
    using namespace std::chrono;
    std::vector<Entry> entries{entry("new", 1), entry("none", 1), entry("old", 1)};
    entries[0].modifiedAt = Entry::Date(hours(24 * 400));
    entries[2].modifiedAt = Entry::Date(hours(24));
    EXPECT_EQ(sortedNames(entries, {{Key::modifiedAt, Direction::forward}}),
              (std::vector<std::string>{"none", "old", "new"}))
        << "no date sorts with the oldest";
    EXPECT_EQ(sortedNames(entries, {{Key::modifiedAt, Direction::reverse}}),
              (std::vector<std::string>{"new", "old", "none"}));
    // Both folders have the same name, so only the parents tell them apart. Numbers are read by
    // value, so 9 comes before 10 and the second path moves to the front.
    std::vector<Entry> paths{Entry{FilePath("/p/projet10/node_modules"), "node_modules", 1, true, {}},
                             Entry{FilePath("/p/Projet9/node_modules"), "node_modules", 1, true, {}}};
    EXPECT_EQ(EntrySortOrder::sorted(paths, {{Key::path, Direction::forward}})[0].url.bytes(),
              "/p/Projet9/node_modules");
}

// The first comparator decides and the later ones break ties. A click on the leading key flips it;
// a click on another key moves it to the front and leaves no duplicate behind, so the earlier
// order lives on as the tie-breaker.
TEST(EntrySortOrder, AHeaderClickMakesItsKeyDecideThenTurnsIt) {
    EntrySortOrder::Comparators order = EntrySortOrder::largestFirst();
    order = EntrySortOrder::afterHeaderClick(order, Key::name);
    EXPECT_EQ(order, (EntrySortOrder::Comparators{{Key::name, Direction::forward},
                                                  {Key::sizeBytes, Direction::reverse}}));
    order = EntrySortOrder::afterHeaderClick(order, Key::name);
    EXPECT_EQ(order, (EntrySortOrder::Comparators{{Key::name, Direction::reverse},
                                                  {Key::sizeBytes, Direction::reverse}}));
    order = EntrySortOrder::afterHeaderClick(order, Key::sizeBytes);
    EXPECT_EQ(order, (EntrySortOrder::Comparators{{Key::sizeBytes, Direction::forward},
                                                  {Key::name, Direction::reverse}}));
    EXPECT_EQ(EntrySortOrder::afterHeaderClick({}, Key::name),
              (EntrySortOrder::Comparators{{Key::name, Direction::forward}}));
}

TEST(SizeBarCell, BarIsItsShareOfTheCellAndNeverNegative) {
    EXPECT_DOUBLE_EQ(SizeBarCell::barWidth(120, 0.5), 60);
    EXPECT_DOUBLE_EQ(SizeBarCell::barWidth(120, 1), 120);
    EXPECT_DOUBLE_EQ(SizeBarCell::barWidth(120, 0), 0);
    // The fraction is clamped from below, because 120 times -0.5 would otherwise give a width of
    // -60.
    EXPECT_DOUBLE_EQ(SizeBarCell::barWidth(120, -0.5), 0);
    const SizeBarCell cell{1000, 0.25, Qt::red};
    // A quarter of 200 gives the width 50, starting at the cell's left edge of 10. The 14 high bar
    // is centred in the 24 high cell, which leaves (24 - 14) / 2 = 5 above it.
    const QRectF bar = cell.barRect(QRectF(10, 0, 200, 24));
    EXPECT_EQ(bar, QRectF(10, 5, 50, 14));
}

// Owns the table together with the state it works on. The table is handed sortOrder_ and
// selection_ and follows later changes to the order, so both are declared before it and outlive
// it. Its callbacks write to activated_ and deleted_, which must also exist as long as the table
// does.
class EntryTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::resetApplicationState();
        // The flag true turns on the trailing chevrons of folders, and the last callback gives the
        // menu its delete item. A later test builds a table without either.
        table_ = std::make_unique<EntryTable>(
            sortOrder_, QStringLiteral("Nom"), true, selection_,
            [this](const Entry& e) { activated_.push_back(e.name); },
            [this](const Entry& e) { deleted_.push_back(e.name); });
        // Clicks are aimed by cell geometry, so the table needs a size and has to be shown before
        // any test computes a position.
        table_->resize(600, 400);
        table_->show();
    }
    void TearDown() override {
        // Dropping the table here matters for the callbacks: activated_ and deleted_ are declared
        // after table_, so ordinary member destruction would take them away first.
        table_.reset();
        testing::resetApplicationState();
    }

    // Reads entries by model row, so the result is the displayed order and not the order passed to
    // setEntries.
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (int row = 0; row < table_->model()->rowCount(); ++row)
            names.push_back(table_->entryModel()->entryAt(row).name);
        return names;
    }
    // The centre is in viewport coordinates, which is why events built from it go to viewport()
    // and not to the table itself.
    QPoint cell(int row, int column) const {
        return table_->visualRect(table_->model()->index(row, column)).center();
    }
    // Sorting moves rows, so tests find them by name instead of assuming a number. The first match
    // wins, so names should be unique in a list; -1 means no such row.
    int rowOf(const std::string& name) const {
        for (int row = 0; row < table_->model()->rowCount(); ++row) {
            if (table_->entryModel()->entryAt(row).name == name) return row;
        }
        return -1;
    }
    // Clicks the header's viewport so that the header's own click handling runs. Column 1 begins
    // at 28, so its click lands at x = 36, inside the section and clear of the boundary where a
    // drag would resize it.
    void clickHeader(int column) {
        QHeaderView* header = table_->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 8, header->height() / 2));
    }
    // Returns the item texts of the menu opened at a viewport position, with a dash for each
    // separator, or an empty list when there is no menu. sendEvent returns only after the handler
    // has run, so the table must show its menu without blocking. The menu stays open for choose to
    // act on.
    QStringList menuAt(QPoint position) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                                table_->viewport()->mapToGlobal(position));
        QApplication::sendEvent(table_->viewport(), &event);
        QStringList items;
        if (QMenu* menu = table_->contextMenu()) {
            for (QAction* action : menu->actions())
                items << (action->isSeparator() ? QStringLiteral("—") : action->text());
        }
        return items;
    }
    // Triggers an item of the menu left open by menuAt. ASSERT_NE returns only from this helper,
    // so the calling test carries on after a failure here. A text that matches no item triggers
    // nothing, which shows only in the caller's own expectations.
    void choose(const QString& item) {
        QMenu* menu = table_->contextMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == item) action->trigger();
        }
        menu->close();
        // Deferred deletions normally wait for an event loop, and none is running here.
        // Dispatching them by hand lets a menu scheduled for deletion go before the next one is
        // opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EntrySortOrder sortOrder_;
    SelectionSet selection_;
    std::unique_ptr<EntryTable> table_;
    std::vector<std::string> activated_;
    std::vector<std::string> deleted_;
};

TEST_F(EntryTableTest, ShowsItsThreeColumnsEvenWithoutRows) {
    EXPECT_EQ(table_->model()->rowCount(), 0);
    ASSERT_EQ(table_->model()->columnCount(), 3);
    EXPECT_EQ(table_->model()->headerData(0, Qt::Horizontal).toString(), "");
    EXPECT_EQ(table_->model()->headerData(1, Qt::Horizontal).toString(), "Nom");
    EXPECT_EQ(table_->model()->headerData(2, Qt::Horizontal).toString(), "Taille");
    EXPECT_EQ(table_->columnWidth(0), 28);
    EXPECT_EQ(table_->columnWidth(2), 120);
    EXPECT_EQ(table_->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    // The indicator mirrors the order the table starts with: size, largest first, shown as
    // descending on the size column.
    EXPECT_EQ(table_->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(table_->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    table_->horizontalHeader()->resizeSection(2, 60);
    EXPECT_EQ(table_->columnWidth(2), 100) << "the size column keeps its minimum";
}

TEST_F(EntryTableTest, RowsFollowTheCallersSortOrderAndTheHeadersChangeIt) {
    table_->setEntries(
        {entry("b.txt", 10), entry("Dossier 10", 30, true), entry("a.txt", 10), entry("dossier 9", 5, true)});
    EXPECT_EQ(rows(), (std::vector<std::string>{"Dossier 10", "b.txt", "a.txt", "dossier 9"}));

    clickHeader(1);
    EXPECT_EQ(sortOrder_.comparators().front(), (EntryComparator{Key::name, Direction::forward}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.txt", "b.txt", "dossier 9", "Dossier 10"}));
    EXPECT_EQ(table_->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_EQ(table_->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Dossier 10", "dossier 9", "b.txt", "a.txt"}));
    EXPECT_EQ(table_->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    const auto before = sortOrder_.comparators();
    clickHeader(0);
    EXPECT_EQ(sortOrder_.comparators(), before) << "the checkbox column does not sort";
    EXPECT_EQ(table_->horizontalHeader()->sortIndicatorSection(), 1);

    // The order is now size forward, then name reversed: 5 comes first, then the two files of 10
    // with b.txt before a.txt, then 30.
    clickHeader(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"dossier 9", "b.txt", "a.txt", "Dossier 10"}))
        << "by size, ties broken by the name order before it";

    // The caller may set the order itself; the table follows.
    sortOrder_.set({});
    // An empty order brings back the sequence passed to setEntries, so the table has to sort from
    // that sequence and not from the rows last shown. With no deciding key there is no column to
    // mark, hence section -1.
    EXPECT_EQ(rows(), (std::vector<std::string>{"b.txt", "Dossier 10", "a.txt", "dossier 9"}));
    EXPECT_EQ(table_->horizontalHeader()->sortIndicatorSection(), -1);
}

TEST_F(EntryTableTest, TheCheckboxColumnTogglesExactlyItsRow) {
    // One tick belongs to a path that is not in the table, the other to a row set just afterwards.
    // Ticks are matched by path, and /root/b is what entry builds for b.
    selection_.replace({FilePath("/elsewhere/kept"), FilePath("/root/b")});
    table_->setEntries({entry("a", 30), entry("b", 20), entry("c", 10)});
    EXPECT_EQ(table_->model()->index(rowOf("b"), 0).data(Qt::CheckStateRole).toInt(), Qt::Checked)
        << "ticked whoever put it there";
    EXPECT_EQ(table_->model()->index(rowOf("a"), 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, cell(rowOf("a"), 0));
    EXPECT_EQ(selection_.paths(),
              (SelectionSet::Paths{FilePath("/elsewhere/kept"), FilePath("/root/b"), FilePath("/root/a")}));
    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, cell(rowOf("b"), 0));
    EXPECT_EQ(selection_.paths(), (SelectionSet::Paths{FilePath("/elsewhere/kept"), FilePath("/root/a")}));

    // Clicks elsewhere on a row tick nothing and select nothing.
    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, cell(rowOf("c"), 1));
    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, cell(rowOf("c"), 2));
    EXPECT_EQ(selection_.size(), 2u);
    // Qt's item selection is separate from the tick set, so it is checked on its own.
    EXPECT_TRUE(table_->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_TRUE(activated_.empty());

    // The ticked a is no longer listed, yet its tick still counts beside the one for
    // /elsewhere/kept.
    table_->setEntries({entry("c", 10)});
    EXPECT_EQ(selection_.size(), 2u) << "rows leaving the list leave their ticks";
}

// What a screen reader and a keyboard user reach: each tick box named after its row, with its
// state and a toggle action that ticks; Space ticks the current row from any column; the menu key
// opens the current row's menu.
TEST_F(EntryTableTest, TickBoxesAndMenusAnswerScreenReadersAndTheKeyboard) {
    table_->setEntries({entry("photos", 30, true), entry("notes.txt", 10)});
    table_->show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(table_.get());
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->tableInterface(), nullptr);
    const int notes = rowOf("notes.txt");
    QAccessibleInterface* box = accessible->tableInterface()->cellAt(notes, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), "notes.txt");
    EXPECT_TRUE(box->state().checkable);
    EXPECT_FALSE(box->state().checked);
    ASSERT_NE(box->actionInterface(), nullptr);
    EXPECT_TRUE(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(selection_.paths(), SelectionSet::Paths{FilePath("/root/notes.txt")});
    // The cell is asked for again, so the state is read anew and not from an interface obtained
    // before the toggle.
    EXPECT_TRUE(accessible->tableInterface()->cellAt(notes, 0)->state().checked);
    accessible->tableInterface()->cellAt(notes, 0)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(selection_.size(), 0u);
    EXPECT_TRUE(table_->selectionModel()->selectedIndexes().isEmpty());

    table_->setFocus();
    table_->setCurrentIndex(table_->model()->index(rowOf("photos"), 2));  // the size column
    QTest::keyClick(table_.get(), Qt::Key_Space);
    EXPECT_EQ(selection_.paths(), SelectionSet::Paths{FilePath("/root/photos")});
    // Select all is no way to tick: it would flip every tick box at once.
    QTest::keyClick(table_.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection_.paths(), SelectionSet::Paths{FilePath("/root/photos")});
    QTest::keyClick(table_.get(), Qt::Key_Space);
    EXPECT_EQ(selection_.size(), 0u);

    // Shift+F10 is the usual keyboard equivalent of the menu key. The item checked below is
    // offered only for folders, so finding it shows that the menu belongs to photos and not to
    // notes.txt.
    QTest::keyClick(table_.get(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(table_->contextMenu(), nullptr);
    QStringList items;
    for (QAction* action : table_->contextMenu()->actions()) items << action->text();
    EXPECT_TRUE(items.contains("Entrer")) << "the photos row, current: " << items.join(", ").toStdString();
    table_->contextMenu()->close();
    // The menu key, as the desktop delivers it: at the pointer, wherever it is.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(-50, -50), QPoint(-50, -50));
    // The point lies outside the viewport and hits no cell, so the menu has to come without help
    // from the position.
    QApplication::sendEvent(table_->viewport(), &menuKey);
    ASSERT_NE(table_->contextMenu(), nullptr);
    table_->contextMenu()->close();
}

TEST_F(EntryTableTest, DoubleClickOnTheNameCellActivatesTheRow) {
    table_->setEntries({entry("photos", 30, true), entry("notes.txt", 10)});
    QTest::mouseDClick(table_->viewport(), Qt::LeftButton, {}, cell(rowOf("notes.txt"), 1));
    const QRect name = table_->visualRect(table_->model()->index(rowOf("photos"), 1));
    // Hits the name cell near its right end, away from the text, so the whole cell has to react.
    QTest::mouseDClick(table_->viewport(), Qt::LeftButton, {}, QPoint(name.right() - 30, name.center().y()));
    EXPECT_EQ(activated_, (std::vector<std::string>{"notes.txt", "photos"}));

    QTest::mouseDClick(table_->viewport(), Qt::LeftButton, {}, cell(rowOf("photos"), 2));
    QTest::mouseDClick(table_->viewport(), Qt::LeftButton, {}, cell(rowOf("photos"), 0));
    QTest::mouseClick(table_->viewport(), Qt::LeftButton, {}, cell(rowOf("photos"), 1));
    EXPECT_EQ(activated_.size(), 2u) << "the size and checkbox cells and single clicks run nothing";
    EXPECT_TRUE(deleted_.empty());
}

TEST_F(EntryTableTest, ContextMenusFollowTheKindOfRow) {
    // Revealing a file goes to the platform and not to a callback, so the recorder has to be in
    // place before that item is chosen.
    testing::ScopedRecordingPlatform platform;
    table_->setEntries({entry("photos", 30, true), entry("notes.txt", 10)});
    const QStringList folderMenu{"Entrer", "Révéler dans le Finder", "—", "Mettre à la corbeille"};
    EXPECT_EQ(menuAt(cell(rowOf("photos"), 1)), folderMenu);
    choose("Entrer");
    EXPECT_EQ(activated_, std::vector<std::string>{"photos"});

    EXPECT_EQ(menuAt(cell(rowOf("notes.txt"), 1)),
              (QStringList{"Révéler dans le Finder", "—", "Mettre à la corbeille"}));
    choose("Révéler dans le Finder");
    EXPECT_EQ(platform->revealed, std::vector<FilePath>{FilePath("/root/notes.txt")});
    EXPECT_EQ(activated_.size(), 1u);

    menuAt(cell(rowOf("notes.txt"), 1));
    choose("Mettre à la corbeille");
    EXPECT_EQ(deleted_, std::vector<std::string>{"notes.txt"});

    // menuAt reads whatever contextMenu() holds, so a menu left open would be mistaken for one
    // opened by the size cell.
    if (QMenu* open = table_->contextMenu()) open->close();
    EXPECT_TRUE(menuAt(cell(rowOf("notes.txt"), 2)).isEmpty()) << "the size cell has no menu";
}

TEST_F(EntryTableTest, WithoutDeleteOrChevronsTheMenuStillEntersFolders) {
    EntrySortOrder order;
    SelectionSet ticks;
    std::vector<std::string> activated;
    // The flag false drops the chevrons, and leaving out the delete callback drops the delete item
    // together with its separator. The locals above are declared first so that they outlive the
    // table using them.
    EntryTable plain(order, QStringLiteral("Fichier"), false, ticks,
                     [&](const Entry& e) { activated.push_back(e.name); });
    plain.resize(500, 300);
    plain.show();
    plain.setEntries({entry("photos", 30, true), entry("notes.txt", 10)});
    EXPECT_EQ(plain.model()->headerData(1, Qt::Horizontal).toString(), "Fichier");
    // photos is the larger entry, so row 0 is the folder, where a chevron would otherwise appear.
    EXPECT_EQ(plain.model()->index(0, 1).data(EntryTableModel::TrailingSymbolRole).toString(), "");
    EXPECT_EQ(table_->entryModel()->column(1).trailingSymbol(entry("d", 1, true)),
              QStringLiteral("chevron.right"));
    EXPECT_EQ(table_->entryModel()->column(1).trailingSymbol(entry("f", 1)), QString());

    const QPoint folder = plain.visualRect(plain.model()->index(0, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, folder, plain.viewport()->mapToGlobal(folder));
    QApplication::sendEvent(plain.viewport(), &event);
    ASSERT_NE(plain.contextMenu(), nullptr);
    QStringList items;
    for (QAction* action : plain.contextMenu()->actions())
        items << (action->isSeparator() ? "—" : action->text());
    EXPECT_EQ(items, (QStringList{"Entrer", "Révéler dans le Finder"}));
    plain.contextMenu()->close();
}

TEST_F(EntryTableTest, BarsAreScaledToTheWholeListOnce) {
    // The largest size sets the scale: 100 / 100 = 1, 25 / 100 = 0.25 and 0 / 100 = 0.
    table_->setEntries({entry("small", 25), entry("big", 100), entry("empty", 0)});
    EntryTableModel* model = table_->entryModel();
    EXPECT_DOUBLE_EQ(model->index(rowOf("big"), 2).data(EntryTableModel::FractionRole).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(model->index(rowOf("small"), 2).data(EntryTableModel::FractionRole).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(model->index(rowOf("empty"), 2).data(EntryTableModel::FractionRole).toDouble(), 0.0);
    EXPECT_EQ(model->index(rowOf("big"), 2).data(Qt::DisplayRole).toString(), "100 o");
    // Sorting by name moves small to the last row, where it must still be measured against 100.
    clickHeader(1);
    EXPECT_DOUBLE_EQ(model->index(rowOf("small"), 2).data(EntryTableModel::FractionRole).toDouble(), 0.25)
        << "sorting changes no bar";

    // When all sizes are zero the scale is zero too, and the fraction must be 0 instead of the
    // undefined 0 / 0.
    table_->setEntries({entry("a", 0), entry("b", 0)});
    EXPECT_DOUBLE_EQ(model->index(0, 2).data(EntryTableModel::FractionRole).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(model->index(1, 2).data(EntryTableModel::FractionRole).toDouble(), 0.0);
}

TEST_F(EntryTableTest, NamesShowVerbatimWithTheirKindSymbol) {
    // Sizes 10 and 5 fix the rows under the starting order: the file is row 0 and the folder row
    // 1.
    table_->setEntries({entry("<b>photo</b>.JPG", 10), entry("src", 5, true)});
    EntryTableModel* model = table_->entryModel();
    EXPECT_EQ(model->index(0, 1).data().toString(), "<b>photo</b>.JPG");
    EXPECT_EQ(model->index(0, 1).data(EntryTableModel::SymbolRole).toString(), "photo");
    EXPECT_EQ(model->index(1, 1).data(EntryTableModel::SymbolRole).toString(), "folder.fill");
    EXPECT_EQ(model->index(1, 1).data(EntryTableModel::TrailingSymbolRole).toString(), "chevron.right");
    EXPECT_EQ(model->index(0, 1).data(EntryTableModel::TrailingSymbolRole).toString(), "");
    EXPECT_TRUE(model->index(1, 1).data(EntryTableModel::TintRole).value<QColor>().isValid());
}

TEST_F(EntryTableTest, RowsHaveOneHeight) {
    std::vector<Entry> many;
    // The size equals the index, so largest first puts f1999 in row 0 and f0 in row 1999. Both
    // ends of the list are then checked for the same height.
    for (int i = 0; i < 2000; ++i) many.push_back(entry("f" + std::to_string(i), i));
    table_->setEntries(many);
    EXPECT_EQ(table_->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(table_->rowHeight(0), EntryTable::uniformRowHeight);
    EXPECT_EQ(table_->rowHeight(1999), EntryTable::uniformRowHeight);
    EXPECT_EQ(table_->entryModel()->entryAt(0).name, "f1999");
}

}  // namespace
}  // namespace quillmere
