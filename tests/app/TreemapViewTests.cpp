/*
 * Checks how TreemapView turns entries into items and tiles, how it labels them, and how it
 * answers the mouse. The TreemapItems tests call static functions and need no widget. The
 * TreemapViewTest fixture shows real views whose callbacks append to vectors, with a recording
 * Platform installed for the test's duration. Tests find a tile by its item index, send events to
 * its centre, then read those vectors, the view's state or grabbed pixels. An item index counts
 * shown items, so it can differ from the tile's position when an item gets no tile.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTextDocument>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/FileKindStyle.h"
#include "app/Platform/Platform.h"
#include "app/TreemapView.h"
#include "core/SizeFormatter.h"
#include "tests/app/support/AppTestEnvironment.h"

namespace quillmere {
namespace {

// The name is used verbatim both in the path and as the display name, so distinct names give
// distinct paths.
Entry entry(const std::string& name, int64_t size, bool isDirectory = false) {
    Entry result;
    result.url = FilePath("/data/" + name);
    result.name = name;
    result.sizeBytes = size;
    result.isDirectory = isDirectory;
    return result;
}

// Entries "f0", "f1", ... of sizes count, count − 1, ..., 1 (largest first already).
std::vector<Entry> descending(int count) {
    // The sizes add up to count × (count + 1) / 2, which gives the aggregate totals expected
    // below: five entries weigh 15.
    std::vector<Entry> result;
    for (int i = 0; i < count; ++i) result.push_back(entry("f" + std::to_string(i), count - i));
    return result;
}

// Expected texts go through the application's own formatter, so these tests check the surrounding
// wording and not how sizes are rounded.
QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

// An aggregate has no name and comes out as "+", so no test entry passed through here may be
// called that.
std::vector<std::string> names(const std::vector<TreemapView::Item>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) {
        const auto* value = std::get_if<Entry>(&item);
        result.push_back(value ? value->name : "+");
    }
    return result;
}

TEST(TreemapItems, FoldsTheTailBeyondTheLimit) {
    // No entries give no items at all, not an aggregate of zero elements.
    EXPECT_TRUE(TreemapView::items({}, 200).empty());

    // Exactly at the limit nothing folds: 200 entries stay 200 items, equal field for field and in
    // the same order.
    const std::vector<Entry> twoHundred = descending(200);
    const auto all = TreemapView::items(twoHundred, 200);
    ASSERT_EQ(all.size(), 200u);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(std::get<Entry>(all[i]), twoHundred[i]);

    // 201 entries: the 199 largest, then one aggregate of the two smallest (sizes 2 and 1).
    const auto folded = TreemapView::items(descending(201), 200);
    // The aggregate takes one of the 200 places, so one entry too many folds two entries, not one.
    ASSERT_EQ(folded.size(), 200u);
    EXPECT_EQ(std::get<Entry>(folded[198]).name, "f198");
    EXPECT_EQ(std::get<TreemapView::Aggregate>(folded[199]), (TreemapView::Aggregate{2, 3}));

    // A limit of 1 leaves one aggregate for everything; 0 and negative limits count as 1.
    for (int limit : {1, 0, -5}) {
        // All five entries fold: 5 + 4 + 3 + 2 + 1 = 15 bytes.
        const auto single = TreemapView::items(descending(5), limit);
        ASSERT_EQ(single.size(), 1u) << limit;
        EXPECT_EQ(std::get<TreemapView::Aggregate>(single[0]), (TreemapView::Aggregate{5, 15})) << limit;
    }
    // One entry and a limit of 1: nothing to fold.
    EXPECT_TRUE(std::holds_alternative<Entry>(TreemapView::items(descending(1), 1)[0]));
}

TEST(TreemapItems, SortsLargestFirstAndKeepsTheOrderOfEqualSizes) {
    const std::vector<Entry> entries{entry("small", 1), entry("tieA", 5), entry("big", 9), entry("tieB", 5),
                                     entry("tieC", 5)};
    EXPECT_EQ(names(TreemapView::items(entries, 10)),
              (std::vector<std::string>{"big", "tieA", "tieB", "tieC", "small"}));
    // Two entries keep their place and three fold. Among the equal sizes tieA survives because it
    // came first in the input; an unstable sort could keep another one.
    EXPECT_EQ(names(TreemapView::items(entries, 3)), (std::vector<std::string>{"big", "tieA", "+"}));
}

TEST(TreemapItems, ZeroAndNegativeSizesWeighNothing) {
    const std::vector<Entry> entries{entry("big", 100), entry("zero", 0), entry("negative", -40),
                                     entry("tiny", 3)};
    // Sorted, the entries run 100, 3, 0, -40. A limit of 2 keeps "big" and folds the other three
    // into 3 + 0 + 0 = 3 bytes, though all three still count as elements.
    const auto items = TreemapView::items(entries, 2);
    ASSERT_EQ(items.size(), 2u);
    // The tail holds the zero and the negative entry; the negative size adds nothing to its bytes.
    EXPECT_EQ(std::get<TreemapView::Aggregate>(items[1]), (TreemapView::Aggregate{3, 3}));

    EXPECT_EQ(TreemapView::weight(entry("zero", 0)), 0.0);
    EXPECT_EQ(TreemapView::weight(entry("negative", -40)), 0.0);
    EXPECT_EQ(TreemapView::weight(entry("file", 1234)), 1234.0);
    // An aggregate's weight is clamped like an entry's, whatever its element count.
    EXPECT_EQ(TreemapView::weight(TreemapView::Aggregate{2, -7}), 0.0);

    // Huge sizes saturate rather than wrap around to a negative total.
    const int64_t huge = std::numeric_limits<int64_t>::max() - 1;
    // Largest first, the sum already overflows when the second huge size is added, and the final 1
    // must leave it at the maximum.
    const auto saturated =
        TreemapView::items(std::vector<Entry>{entry("a", 1), entry("b", huge), entry("c", huge)}, 1);
    EXPECT_EQ(std::get<TreemapView::Aggregate>(saturated[0]).bytes, std::numeric_limits<int64_t>::max());
}

TEST(TreemapItems, LabelsNeedTilesStrictlyLargerThanTheirBounds) {
    struct Case {
        QSizeF size;
        bool entry;
        bool aggregate;
    };
    // An entry label needs more than 54 by 26: 54.5 by 26.5 passes, while a width of 54 or a
    // height of 26 fails. An aggregate label needs more width but less height: 60 wide fails and
    // 61 passes, 24 high fails and 25 passes. That is why 80 by 26 has room for the aggregate
    // label only.
    const std::vector<Case> cases{
        {{54, 40}, false, false}, {{80, 26}, false, true}, {{54.5, 26.5}, true, false},
        {{60, 30}, true, false},  {{61, 25}, false, true}, {{61, 24}, false, false},
        {{200, 200}, true, true}, {{0, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TreemapView::entryLabelFits(c.size), c.entry) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(TreemapView::aggregateLabelFits(c.size), c.aggregate)
            << c.size.width() << "x" << c.size.height();
    }
}

TEST(TreemapItems, AggregateLabelTakesTwoLinesRatherThanCuttingItsWord) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    const QFontMetricsF metrics(font);
    // Widths and heights are measured with the very font handed to the view, so the cases hold
    // even if the system substitutes another font.
    const double oneLine = metrics.horizontalAdvance(QStringLiteral("+53 éléments")) + 3;  // and the border
    const double twoLines = 2 * metrics.height() + 1 + 3;
    struct Case {
        QSizeF tile;
        QStringList lines;
    };
    // The first two tiles exceed what one line and two lines need by a single pixel. The third is
    // high enough for a label but too low for two lines, so its single line is elided to the
    // tile's width less the 3 px border: oneLine - 10 - 3 = oneLine - 13. The last is exactly 60
    // wide, which fails the strict bound however high the tile is.
    for (const Case& c : {
             Case{{oneLine + 1, 30}, {"+53 éléments"}},
             Case{{oneLine - 10, twoLines + 1}, {"+53", "éléments"}},
             Case{{oneLine - 10, 25}, {metrics.elidedText("+53 éléments", Qt::ElideRight, oneLine - 13)}},
             Case{{60, 200}, {}},  // too narrow for any label
         }) {
        SCOPED_TRACE(c.tile.width());
        EXPECT_EQ(TreemapView::aggregateLabelLines(53, c.tile, font), c.lines);
    }
}

TEST(TreemapItems, TooltipAndLabelTexts) {
    EXPECT_EQ(TreemapView::entryToolTip(entry("photo.jpg", 1500)), "photo.jpg · " + sizeText(1500));
    // The byte 0xff is never valid in UTF-8 and must show as the replacement character without
    // losing the rest of the name.
    EXPECT_EQ(TreemapView::entryToolTip(entry("bad\xff.txt", 12)), QString::fromUtf8("bad\uFFFD.txt · 12 o"));
    EXPECT_EQ(TreemapView::aggregateToolTip(2, 3000), "2 autres éléments · " + sizeText(3000));
    EXPECT_EQ(TreemapView::aggregateToolTip(12345, 5), "12345 autres éléments · 5 o");  // no digit grouping
    EXPECT_EQ(TreemapView::aggregateLabel(2), "+2 éléments");
    EXPECT_EQ(TreemapView::aggregateLabel(1500), "+1500 éléments");

    // Markup in a name shows as typed.
    for (const QString& text : {QStringLiteral("<b>gras</b> & co · 1 o"), QStringLiteral("a  b.txt · 2 o"),
                                QStringLiteral("<i>x</i>\nligne · 3 o")}) {
        // A Qt tooltip guesses from its text whether it is rich. If the result would be taken for
        // plain text, it must equal the input exactly; otherwise it is rendered and the visible
        // text compared. QTextDocument gives non-breaking spaces back as ordinary ones and line
        // breaks as newlines, so markup may use them to keep the double space and the second line.
        const QString markup = TreemapView::toolTipMarkup(text);
        if (!Qt::mightBeRichText(markup)) {
            EXPECT_EQ(markup, text);
            continue;
        }
        QTextDocument document;
        document.setHtml(markup);
        EXPECT_EQ(document.toPlainText(), text);
    }
}

// Records what the view asks of the desktop.
class RecordingPlatform : public Platform {
public:
    // The vector is borrowed and must outlive this object. Results live outside because the
    // platform itself is handed over to Platform::install.
    explicit RecordingPlatform(std::vector<FilePath>& revealed) : revealed_(revealed) {}
    // The dialogs do nothing and drop their callbacks, so code waiting for an answer would never
    // get one here.
    void chooseFolder(QWidget*, std::function<void(const FolderChoice&)>) override {}
    void chooseSaveLocation(QWidget*, const SaveRequest&, std::function<void(const FilePath&)>) override {}
    void confirm(QWidget*, const ConfirmationRequest&,
                 std::function<void(std::optional<std::size_t>)>) override {}
    void reveal(const FilePath& item) override { revealed_.push_back(item); }

private:
    std::vector<FilePath>& revealed_;
};

class TreemapViewTest : public ::testing::Test {
protected:
    // State is reset before the recording platform goes in, and again after it comes out, so
    // neither neighbouring tests nor the reset work through it.
    void SetUp() override {
        testing::resetApplicationState();
        previousPlatform_ = Platform::install(std::make_unique<RecordingPlatform>(revealed));
    }
    void TearDown() override {
        // The recording platform refers to `revealed`, so it must be replaced here, before the
        // fixture's fields are destroyed.
        Platform::install(std::move(previousPlatform_));
        testing::resetApplicationState();
    }

    // The callbacks capture the fixture, so a view must not outlive its test. Events can be sent
    // as soon as this returns, since the window has been shown and exposed.
    std::unique_ptr<TreemapView> makeView(std::vector<Entry> entries, int maxTiles = 200,
                                          QSize size = {400, 300}) {
        auto view = std::make_unique<TreemapView>(
            std::move(entries), [this](const Entry& e) { activated.push_back(e); },
            [this](const Entry& e) { deleted.push_back(e); }, maxTiles);
        view->resize(size);
        view->show();
        // An ASSERT would not compile here: it returns without a value, and this function returns
        // a view.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // Looks the tile up by its item index instead of subscripting tiles(). A missing tile fails
    // the test but still returns the origin, so the caller carries on.
    static QPointF centreOf(const TreemapView& view, std::size_t itemIndex) {
        for (const auto& tile : view.tiles()) {
            if (tile.index == itemIndex) return tile.rect.center();
        }
        ADD_FAILURE() << "no tile for item " << itemIndex;
        return {};
    }

    // Sends a context menu event on the item's tile; the menu it opened, if any.
    static QMenu* openMenu(TreemapView& view, std::size_t itemIndex) {
        const QPoint position = centreOf(view, itemIndex).toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, view.mapToGlobal(position));
        // sendEvent runs the handler before returning, so a menu that was opened is already a
        // child of the view. Any earlier menu must be gone by then, or findChild could return that
        // one.
        QCoreApplication::sendEvent(&view, &event);
        return view.findChild<QMenu*>();
    }

    static QStringList actionTexts(const QMenu& menu) {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        return texts;
    }

    // Matches the whole text, accents and ellipsis included, and gives null when no action has it.
    static QAction* action(const QMenu& menu, const QString& text) {
        for (QAction* candidate : menu.actions()) {
            if (candidate->text() == text) return candidate;
        }
        return nullptr;
    }

    std::vector<Entry> activated;
    std::vector<Entry> deleted;
    std::vector<FilePath> revealed;

private:
    std::unique_ptr<Platform> previousPlatform_;
};

// Already largest first, so item index i stands for sample[i]. Index 0 is the folder; 1 and 2 are
// files.
const std::vector<Entry> sample{entry("Documents", 6000, true), entry("film.mp4", 3000),
                                entry("notes.txt", 1000)};

TEST_F(TreemapViewTest, TilesFillTheAreaInsideTheInset) {
    auto view = makeView(sample);
    ASSERT_EQ(view->tiles().size(), 3u);
    double area = 0;
    for (const auto& tile : view->tiles()) {
        area += tile.rect.width() * tile.rect.height();
        // A 400 by 300 view less 2 px on each side leaves 396 by 296. The tolerance absorbs
        // floating-point error from dividing the area.
        EXPECT_TRUE(QRectF(2, 2, 396, 296).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(tile.rect));
    }
    // Tiles that stay inside the inset and add up to its whole area leave no strip uncovered,
    // unless they overlap.
    EXPECT_NEAR(area, 396.0 * 296.0, 1e-6);
    EXPECT_EQ(view->toolTipAt(centreOf(*view, 1)), "film.mp4 · " + sizeText(3000));

    // New entries lay the map out again; a zero-size entry gets no tile.
    view->setEntries({entry("a", 10), entry("empty", 0)});
    EXPECT_EQ(view->tiles().size(), 1u);
    // The zero-size entry is still an item, so here the item count and the tile count differ.
    EXPECT_EQ(view->shownItems().size(), 2u);

    view->setEntries({});
    EXPECT_TRUE(view->tiles().empty());

    // Too small for any tile once the inset is taken: nothing is laid out or drawn.
    auto tiny = makeView(sample, 200, {4, 30});
    EXPECT_TRUE(tiny->tiles().empty());
    // A width of 4 less twice the inset of 2 leaves nothing. One pixel more leaves a strip 1 px
    // wide, enough for all three tiles.
    tiny->resize(5, 30);
    EXPECT_EQ(tiny->tiles().size(), 3u);
}

TEST_F(TreemapViewTest, AggregateTileStandsForTheTail) {
    // The larger window gives the aggregate a tile that can be hit. It weighs 3 of 20301, about 92
    // square pixels of 896 by 696; at the default size it would have about 17, where rounding the
    // centre to whole pixels could miss it.
    auto view = makeView(descending(201), 200, {900, 700});
    ASSERT_EQ(view->shownItems().size(), 200u);
    EXPECT_EQ(view->toolTipAt(centreOf(*view, 199)), "2 autres éléments · " + sizeText(3));

    // It has no double-click action and no menu.
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, centreOf(*view, 199).toPoint());
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(openMenu(*view, 199), nullptr);
}

TEST_F(TreemapViewTest, DoubleClickActivatesFilesAndFolders) {
    auto view = makeView(sample);
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, centreOf(*view, 1).toPoint());
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], sample[1]);

    // Entering a folder usually hands the view the folder's children at once.
    TreemapView* raw = view.get();
    // The callback captures `raw` by reference because the new view does not exist yet while its
    // callback is being built. It is pointed at that view before the click, so the view has its
    // entries replaced from inside its own handler.
    auto replacing = std::make_unique<TreemapView>(
        sample,
        [&](const Entry& e) {
            // The entry is copied before setEntries, since it may refer to the very entries being
            // replaced.
            activated.push_back(e);
            raw->setEntries({entry("inner", 5)});
        },
        nullptr, 200);
    raw = replacing.get();
    replacing->resize(400, 300);
    replacing->show();
    QTest::mouseDClick(replacing.get(), Qt::LeftButton, {}, centreOf(*replacing, 0).toPoint());
    ASSERT_EQ(activated.size(), 2u);
    EXPECT_EQ(activated[1], sample[0]);
    EXPECT_EQ(replacing->tiles().size(), 1u);
    EXPECT_TRUE(deleted.empty());
}

TEST_F(TreemapViewTest, ContextMenusOfFoldersAndFiles) {
    auto view = makeView(sample);

    QMenu* fileMenu = openMenu(*view, 2);
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(actionTexts(*fileMenu), (QStringList{"Révéler dans le Finder", "—", "Supprimer…"}));
    action(*fileMenu, "Révéler dans le Finder")->trigger();
    EXPECT_EQ(revealed, std::vector<FilePath>{sample[2].url});
    fileMenu->close();
    // deleteLater only posts an event. It is delivered here so that the file's menu is gone before
    // openMenu searches the view for the folder's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QMenu* folderMenu = openMenu(*view, 0);
    ASSERT_NE(folderMenu, nullptr);
    EXPECT_EQ(actionTexts(*folderMenu), (QStringList{"Entrer", "Révéler dans le Finder", "—", "Supprimer…"}));
    // Triggering an action directly does not close the menu, so the same menu can serve for the
    // deletion below.
    action(*folderMenu, "Entrer")->trigger();
    EXPECT_EQ(activated, std::vector<Entry>{sample[0]});
    EXPECT_TRUE(deleted.empty());

    // Deleting asks once and leaves the map as it was: removing the entry is the caller's call.
    activated.clear();
    action(*folderMenu, "Supprimer…")->trigger();
    EXPECT_EQ(deleted, std::vector<Entry>{sample[0]});
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(view->entries(), sample);
    EXPECT_EQ(view->tiles().size(), 3u);
    // Still the single reveal made from the file's menu: neither entering nor deleting revealed
    // anything.
    EXPECT_EQ(revealed.size(), 1u);
}

// Source-over blending on an opaque background, with the colour's own alpha multiplied by the
// opacity. A channel of 200 under an opaque 100 at 0.38 gives 200 - 100 × 0.38 = 162.
QColor blended(const QColor& background, QColor over, double opacity) {
    const double alpha = over.alphaF() * opacity;
    auto mix = [&](int b, int o) { return int(std::lround(b + (o - b) * alpha)); };
    return QColor(mix(background.red(), over.red()), mix(background.green(), over.green()),
                  mix(background.blue(), over.blue()));
}

// Allows 2 steps per channel, because the painter's integer blending may round differently from
// blended().
void expectNear(const QColor& actual, const QColor& expected, const char* what) {
    EXPECT_LE(std::abs(actual.red() - expected.red()), 2) << what << " " << actual.name().toStdString();
    EXPECT_LE(std::abs(actual.green() - expected.green()), 2) << what << " " << actual.name().toStdString();
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), 2) << what << " " << actual.name().toStdString();
}

TEST_F(TreemapViewTest, HoverRaisesOnlyTheHoveredTilesOpacity) {
    // Three files of one kind (plain text, "document") and the aggregate of the last two.
    std::vector<Entry> entries{entry("a.txt", 500), entry("b.txt", 300), entry("c.txt", 200), entry("d", 100),
                               entry("e", 50)};
    // Five entries with a limit of 4 keep a, b and c and fold d and e, so index 3 is the
    // aggregate.
    auto view = makeView(entries, 4);
    ASSERT_EQ(view->tiles().size(), 4u);

    // A point inside each tile, clear of its label and border.
    auto probe = [&](std::size_t index) {
        for (const auto& tile : view->tiles()) {
            if (tile.index == index) return (tile.rect.bottomRight() - QPointF(6, 6)).toPoint();
        }
        return QPoint();
    };
    auto colours = [&] {
        // grab() paints at once, so the picture shows the current hover state without waiting for
        // a repaint. Widget positions index the image directly, which holds at a device pixel
        // ratio of 1.
        const QImage image = view->grab().toImage();
        std::vector<QColor> result;
        for (std::size_t i = 0; i < 4; ++i) result.push_back(image.pixelColor(probe(i)));
        return result;
    };

    const QColor window = view->palette().color(QPalette::Window);
    const std::vector<QColor> resting = colours();
    // Different sizes but the same kind give the same fill, so any later difference between these
    // tiles comes from hovering.
    EXPECT_EQ(resting[1], resting[0]);
    EXPECT_NE(resting[3], resting[0]);  // the aggregate has its own grey

    QTest::mouseMove(view.get(), centreOf(*view, 1).toPoint());
    EXPECT_EQ(view->hoveredIndex(), std::optional<std::size_t>(1));
    const std::vector<QColor> hovering = colours();
    EXPECT_EQ(hovering[0], resting[0]);
    EXPECT_EQ(hovering[2], resting[2]);
    EXPECT_EQ(hovering[3], resting[3]);
    EXPECT_NE(hovering[1], resting[1]);

    // The same tint over the window colour at 0.38, then at 0.6.
    const QColor tint = FileKindStyle::tint(FileKind::document, view->palette());
    expectNear(resting[1], blended(window, tint, TreemapView::restingOpacity), "resting fill");
    expectNear(hovering[1], blended(window, tint, TreemapView::hoverOpacity), "hovered fill");

    // The aggregate tile does not light up.
    QTest::mouseMove(view.get(), centreOf(*view, 3).toPoint());
    // The pointer comes straight from tile 1, so the old hover must be cleared and not merely left
    // unreplaced.
    EXPECT_EQ(view->hoveredIndex(), std::nullopt);
    EXPECT_EQ(colours(), resting);

    QTest::mouseMove(view.get(), centreOf(*view, 0).toPoint());
    EXPECT_EQ(view->hoveredIndex(), std::optional<std::size_t>(0));
    // No mouse move reports that the pointer has left the widget; only this event can clear the
    // hover then.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(view->hoveredIndex(), std::nullopt);
    EXPECT_EQ(colours(), resting);
}

TEST_F(TreemapViewTest, CallbacksMayDestroyTheView) {
    // Entering a folder can replace the whole content area, the map included.
    TreemapView* view = nullptr;
    // A raw pointer, because the callback deletes the view while the view is still handling the
    // click. The lambda reads `view` when it is called, by which time it has been assigned.
    view = new TreemapView(
        sample,
        [&](const Entry& e) {
            // Recorded before the delete, since the entry may belong to the view.
            activated.push_back(e);
            delete view;
        },
        nullptr, 200);
    view->resize(400, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QTest::mouseDClick(view, Qt::LeftButton, {}, centreOf(*view, 0).toPoint());
    EXPECT_EQ(activated, std::vector<Entry>{sample[0]});

    TreemapView* other = nullptr;
    other = new TreemapView(
        sample,
        [&](const Entry& e) {
            activated.push_back(e);
            delete other;
        },
        nullptr, 200);
    other->resize(400, 300);
    other->show();
    QMenu* menu = openMenu(*other, 0);
    ASSERT_NE(menu, nullptr);
    // The harder path: the menu is a child of the view, so the callback destroys the menu and its
    // action while that action is still being triggered. Neither `menu` nor `other` may be used
    // after this line.
    action(*menu, "Entrer")->trigger();
    EXPECT_EQ(activated.size(), 2u);
}

}  // namespace
}  // namespace quillmere
