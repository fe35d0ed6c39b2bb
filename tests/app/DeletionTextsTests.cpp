/*
 * Checks the French wording of the deletion texts character by character: labels, the question,
 * the outcome message and the selection count. It works on values alone, so the paths need not
 * exist and no widget is shown. PendingDeletion turns entries into a label, a total size and a
 * list of paths, and the question is built from that label and size. The outcome and selection
 * texts are built from counts and byte totals. Most texts also go through a check that no special
 * space has crept in.
 */
#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <string>
#include <vector>

#include "app/DeleteConfirmation.h"
#include "app/PendingDeletion.h"
#include "app/RemovalMessage.h"
#include "app/SelectionBar.h"
#include "core/SizeFormatter.h"

namespace quillmere {
namespace {

Entry entry(const std::string& path, int64_t size, bool directory = false) {
    const FilePath url(path);
    return Entry{url, url.lastComponent(), size, directory, std::nullopt};
}

QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

// Every product text uses ordinary spaces; the separators are exactly these code points.
void expectOrdinarySpaces(const QString& text) {
    // The three code points are the no-break, narrow no-break and thin spaces. French typography
    // and number formatting often use them, and they look like an ordinary space on screen, so a
    // plain comparison that fails on one is hard to read.
    for (const QChar c : text) {
        EXPECT_NE(c.unicode(), 0x00A0) << text.toStdString();
        EXPECT_NE(c.unicode(), 0x202F) << text.toStdString();
        EXPECT_NE(c.unicode(), 0x2009) << text.toStdString();
    }
}

TEST(PendingDeletion, ManyIsLabelledByItsCount) {
    struct Case {
        std::size_t count;
        const char* label;
    };
    // French keeps the singular for 0 as well as 1, so the plural starts at 2. 1234 shows that the
    // count has no thousands separator.
    for (const Case& c :
         {Case{0, "0 élément"}, Case{1, "1 élément"}, Case{2, "2 éléments"}, Case{1234, "1234 éléments"}}) {
        std::vector<Entry> entries;
        int64_t total = 0;
        for (std::size_t i = 0; i < c.count; ++i) {
            // Sizes are multiples of 7 starting at 0, so two entries total 0 + 7 = 7 and an empty
            // list totals 0.
            entries.push_back(entry("/d/f" + std::to_string(i), int64_t(i) * 7));
            total += int64_t(i) * 7;
        }
        const PendingDeletion pending = PendingDeletion::many(entries);
        EXPECT_EQ(pending.label.toUtf8().toStdString(), c.label);
        EXPECT_EQ(pending.size, total);
        ASSERT_EQ(pending.urls.size(), c.count);
        // The paths keep the order of the entries, one for one.
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(pending.urls[i], entries[i].url);
        expectOrdinarySpaces(pending.label);
    }
}

TEST(PendingDeletion, KeepsDuplicatesAndGetsAFreshIdentifierEachTime) {
    const std::vector<Entry> twice{entry("/d/a", 10), entry("/d/a", 10)};
    const PendingDeletion first = PendingDeletion::many(twice);
    const PendingDeletion second = PendingDeletion::many(twice);
    // Nothing is merged at this stage: the same path twice gives two paths, a size of 10 + 10 = 20
    // and a label of 2.
    EXPECT_EQ(first.urls, (std::vector<FilePath>{FilePath("/d/a"), FilePath("/d/a")}));
    EXPECT_EQ(first.size, 20);
    EXPECT_EQ(first.label, "2 éléments");
    EXPECT_FALSE(first.id.isNull());
    // The identifier marks the request and not its content, so equal requests can still be told
    // apart when an answer arrives.
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(PendingDeletion::single(twice[0]).id, PendingDeletion::single(twice[0]).id);
}

TEST(PendingDeletion, SingleIsLabelledByTheEntrysOwnName) {
    const PendingDeletion folder = PendingDeletion::single(entry("/p/node_modules", 4096, true));
    EXPECT_EQ(folder.label, "node_modules");
    EXPECT_EQ(folder.urls, std::vector<FilePath>{FilePath("/p/node_modules")});
    EXPECT_EQ(folder.size, 4096);
    // The path ends in x, but the label comes from the entry's name, with its markup characters
    // left unescaped.
    EXPECT_EQ(PendingDeletion::single(Entry{FilePath("/p/x"), "<b>x</b> & co", 1, false, std::nullopt}).label,
              "<b>x</b> & co");
    // Bytes that are not UTF-8 show as the replacement character, never vanish.
    EXPECT_EQ(PendingDeletion::single(entry("/p/caf\xe9", 1)).label, QString::fromUtf8("caf\xef\xbf\xbd"));
}

TEST(DeleteConfirmation, AsksHowToDeleteWithTheLabelAndSize) {
    const PendingDeletion pending = PendingDeletion::single(entry("/p/node_modules", 2000000, true));
    const ConfirmationRequest dialog = DeleteConfirmation::dialog(pending);
    EXPECT_EQ(dialog.title, "Comment supprimer ?");
    EXPECT_EQ(dialog.message,
              "node_modules · 2 Mo\n\n« Mettre à la corbeille » est réversible. "
              "« Supprimer définitivement » ne l'est pas.");
    // Fatal on purpose, since the lines below index the buttons. Their order matters too, because
    // an answer is given as an index into this list.
    ASSERT_EQ(dialog.buttons.size(), 3u);
    EXPECT_EQ(dialog.buttons[0].text, "Mettre à la corbeille");
    EXPECT_EQ(dialog.buttons[0].role, ConfirmationButton::Role::Destructive);
    EXPECT_EQ(dialog.buttons[1].text, "Supprimer définitivement");
    EXPECT_EQ(dialog.buttons[1].role, ConfirmationButton::Role::Destructive);
    EXPECT_EQ(dialog.buttons[2].text, "Annuler");
    EXPECT_EQ(dialog.buttons[2].role, ConfirmationButton::Role::Cancel);

    // The characters themselves: a middle dot between spaces, guillemets with ordinary spaces
    // inside, an ASCII apostrophe, a space before the question mark.
    const QString message = dialog.message;
    // "node_modules" is 12 characters long, so the separator fills positions 12 to 14.
    EXPECT_EQ(message.mid(12, 3), QStringLiteral(" \u00B7 "));
    // Two button names are quoted in the message, which makes two opening and two closing
    // guillemets.
    EXPECT_EQ(message.count(QChar(0x00AB)), 2);
    EXPECT_EQ(message.count(QChar(0x00BB)), 2);
    // Each opening guillemet must have an ordinary space after it and each closing one a space
    // before it.
    for (qsizetype i = 0; i < message.size(); ++i) {
        if (message[i] == QChar(0x00AB)) {
            EXPECT_EQ(message[i + 1], QChar(u' '));
        }
        if (message[i] == QChar(0x00BB)) {
            EXPECT_EQ(message[i - 1], QChar(u' '));
        }
    }
    EXPECT_TRUE(message.contains(QLatin1String("l'est")));
    expectOrdinarySpaces(message);
    expectOrdinarySpaces(dialog.title);
    EXPECT_TRUE(dialog.title.endsWith(QLatin1String(" ?")));

    // Whatever the label holds goes in verbatim.
    const PendingDeletion odd{QUuid::createUuid(), {}, 0, QStringLiteral("<b>x</b> %1 & co")};
    // The label contains %1, which a second QString::arg call on the joined text would replace
    // with the size. It must come through untouched, with the size after the separator.
    EXPECT_TRUE(
        DeleteConfirmation::message(odd).startsWith(QStringLiteral("<b>x</b> %1 & co · ") + sizeText(0)));
}

TEST(RemovalMessage, WordsTheOutcome) {
    // Builds a result with the given numbers of removed and failed paths. The paths are
    // placeholders, as the expected texts depend on how many there are.
    auto result = [](std::size_t removed, std::size_t failed) {
        FileRemover::RemovalResult r;
        for (std::size_t i = 0; i < removed; ++i) r.removed.push_back(FilePath("/r/" + std::to_string(i)));
        for (std::size_t i = 0; i < failed; ++i)
            r.failures.push_back({FilePath("/f/" + std::to_string(i)), "non"});
        return r;
    };
    struct Case {
        std::size_t removed, failed;
        int64_t freed;
        bool permanently;
        QString expected;
    };
    // A single failure switches the wording: {2, 1, 5000000} gives two counts and no size, while
    // {3, 0, 2000000} gives a count and a size. Removing nothing without a failure still uses the
    // form with a size.
    const std::vector<Case> cases{
        {0, 0, 0, false, "0 élément(s) · " + sizeText(0) + " mis à la corbeille."},
        {3, 0, 2000000, false, "3 élément(s) · 2 Mo mis à la corbeille."},
        {2, 0, 999, true, "2 élément(s) · 999 o supprimé(s) définitivement."},
        {1500, 0, 3000, false, "1500 élément(s) · 3 Ko mis à la corbeille."},
        {0, 3, 0, false, "0 mis à la corbeille, 3 en échec."},
        {2, 1, 5000000, true, "2 supprimé(s) définitivement, 1 en échec."},
        {2, 1, 5000000, false, "2 mis à la corbeille, 1 en échec."},
    };
    for (const Case& c : cases) {
        const QString message = removalMessage(result(c.removed, c.failed), c.freed, c.permanently);
        EXPECT_EQ(message, c.expected);
        expectOrdinarySpaces(message);
    }
    // The trashed list plays no part.
    FileRemover::RemovalResult trashed = result(1, 0);
    // The same path now appears as removed and as trashed, and the message must still say 1.
    trashed.trashed.push_back({FilePath("/r/0"), FilePath("/t/0")});
    EXPECT_EQ(removalMessage(trashed, 999, false), "1 élément(s) · 999 o mis à la corbeille.");
}

TEST(SelectionBar, CountTextTakesThePluralAndTheSize) {
    // The participle is singular for 1 and takes an s from 2 on, and 1000 is written without a
    // separator.
    EXPECT_EQ(SelectionBar::countText(1, 999), "1 sélectionné · 999 o");
    EXPECT_EQ(SelectionBar::countText(2, 2000000), "2 sélectionnés · 2 Mo");
    EXPECT_EQ(SelectionBar::countText(1000, 3000), "1000 sélectionnés · 3 Ko");
    EXPECT_EQ(SelectionBar::countText(3, 0), "3 sélectionnés · " + sizeText(0));
    // Both numbers are in the thousands, where number formatting would be most likely to slip in a
    // special space.
    expectOrdinarySpaces(SelectionBar::countText(1000, 1500));
    // Exactly one middle dot separates the count from the size.
    EXPECT_EQ(SelectionBar::countText(2, 1).count(QChar(0x00B7)), 1);
}

}  // namespace
}  // namespace quillmere
