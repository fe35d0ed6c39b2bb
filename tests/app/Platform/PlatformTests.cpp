/*
 * Drives the desktop platform through real Qt dialogs and checks what it reports back. A request
 * opens a dialog without blocking, so each test finds it among the visible top-level windows,
 * answers it as a user would, then flushes deferred deletions before looking at the recorded
 * answers. Start folders of the pickers and the installed platform are shared by the whole
 * process, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QUrl>

#include "app/Platform/DesktopPlatform.h"
#include "app/Platform/Platform.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/support/TempDir.h"

namespace quillmere {
namespace {

// Receives the addresses that QDesktopServices would otherwise hand to the desktop. The handler is
// called by slot name through the meta-object, hence Q_OBJECT and the moc include at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// The platform returns no handle to its dialogs, so they are found by type. Hidden ones are passed
// over, as an answered dialog may still await deletion when the next one opens.
template <typename T>
T* visibleTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
    }
    return nullptr;
}

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetApplicationState(); }
    void TearDown() override { testing::resetApplicationState(); }
};

TEST_F(PlatformTest, FileUrisKeepRawBytes) {
    const FilePath odd("/home/u/caf\xe9 & co/100%");
    // Each byte is escaped on its own: the lone 0xE9, which is not valid UTF-8, becomes %E9, and
    // the literal percent sign becomes %25. Going through a QString instead would lose that byte
    // and the path would no longer match.
    EXPECT_EQ(fileUri(odd), "file:///home/u/caf%E9%20%26%20co/100%25");
    EXPECT_EQ(pathFromUrl(QUrl::fromEncoded(fileUri(odd))), odd);
    EXPECT_EQ(pathFromUrl(QUrl::fromLocalFile("/srv/données")), FilePath("/srv/données"));
}

TEST_F(PlatformTest, RevealWithoutAFileManagerOpensTheParentFolder) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    // No connection was ever opened under this name, so the bus is not connected and no file
    // manager can answer.
    DesktopPlatform platform(QDBusConnection(QStringLiteral("quillmere-no-bus")));
    platform.reveal(FilePath("/srv/caf\xe9/photo.jpg"));
    // Removed before the assertion, which may leave the test early, so that no later address is
    // sent to this local object.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(pathFromUrl(catcher.opened.first()), FilePath("/srv/caf\xe9"));
}

TEST_F(PlatformTest, ConfirmationDefaultsToCancelAndReportsThePressedButton) {
    DesktopPlatform platform;
    const ConfirmationRequest request{"Comment supprimer ?",
                                      "<b>R&D</b> · 3 Mo",
                                      {{"Mettre à la corbeille", ConfirmationButton::Role::Destructive},
                                       {"Supprimer définitivement", ConfirmationButton::Role::Destructive},
                                       {"Annuler", ConfirmationButton::Role::Cancel}}};

    // A list and not a single value, so that a second call for one dialog would show up as an
    // extra answer.
    std::vector<std::optional<std::size_t>> answers;
    platform.confirm(nullptr, request, [&](std::optional<std::size_t> answer) { answers.push_back(answer); });
    auto* box = visibleTopLevel<QMessageBox>();
    ASSERT_NE(box, nullptr);
    // As plain text the name keeps its tags and ampersand on screen instead of turning bold.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), "<b>R&D</b> · 3 Mo");
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), "Annuler");
    // Escape and Enter must both lead to the button that deletes nothing.
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
    QTest::keyClick(box, Qt::Key_Escape);
    // Events of type DeferredDelete are not run by an ordinary processEvents outside a running
    // event loop, so they are flushed by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The answer is the button's position in the request: "Annuler" is third, so 2.
    EXPECT_EQ(answers, (std::vector<std::optional<std::size_t>>{2}));

    platform.confirm(nullptr, request, [&](std::optional<std::size_t> answer) { answers.push_back(answer); });
    box = visibleTopLevel<QMessageBox>();
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == "Supprimer définitivement") button->click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second dialog adds 1, the position of the permanent deletion; the first answer is still
    // there alone before it.
    EXPECT_EQ(answers, (std::vector<std::optional<std::size_t>>{2, 1}));
}

// A style that asks for one desktop's button layout, as the platform theme of that desktop does.
class ButtonLayoutStyle : public QProxyStyle {
public:
    explicit ButtonLayoutStyle(QDialogButtonBox::ButtonLayout layout)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), layout_(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // Only the layout hint is replaced; everything else goes to Fusion, so the cases differ in
        // nothing but the order the style asks for.
        if (hint == SH_DialogButtonLayout) return layout_;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    QDialogButtonBox::ButtonLayout layout_;
};

TEST_F(PlatformTest, ConfirmationKeepsItsButtonOrderUnderEveryDesktopLayout) {
    const ConfirmationRequest request{
        "Comment supprimer ?",
        "2 éléments · 3 Mo",
        {{"Mettre à la corbeille", ConfirmationButton::Role::Destructive},
         {"Supprimer définitivement", ConfirmationButton::Role::Destructive, true},
         {"Annuler", ConfirmationButton::Role::Cancel}}};
    // The name is kept and not the pointer, because setStyle deletes the style it replaces.
    const QString previousStyle = QApplication::style()->name();
    for (auto layout : {QDialogButtonBox::WinLayout, QDialogButtonBox::MacLayout, QDialogButtonBox::KdeLayout,
                        QDialogButtonBox::GnomeLayout, QDialogButtonBox::AndroidLayout}) {
        SCOPED_TRACE(int(layout));
        QApplication::setStyle(new ButtonLayoutStyle(layout));
        // Calls the builder directly, so the box is owned here and destroyed before the next style
        // is set.
        std::unique_ptr<QMessageBox> box(DesktopPlatform::makeConfirmationBox(nullptr, request));
        box->show();
        QApplication::processEvents();
        QList<QAbstractButton*> buttons = box->buttons();
        // buttons() does not promise screen order, so the buttons are sorted by their global x
        // position, which is what the user sees from left to right.
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        QStringList order;
        for (QAbstractButton* button : buttons) order << button->text();
        EXPECT_EQ(order.join(" | ").toStdString(),
                  "Mettre à la corbeille | Supprimer définitivement | Annuler");
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), "Annuler");
        // The permanent deletion is no twin of the reversible one.
        EXPECT_NE(buttons[1]->palette().color(QPalette::ButtonText),
                  buttons[0]->palette().color(QPalette::ButtonText));
        // Two icons with the same cache key share their content, so different keys are needed for
        // the two deletions to look different.
        EXPECT_NE(buttons[1]->icon().cacheKey(), buttons[0]->icon().cacheKey());
    }
    QApplication::setStyle(QStyleFactory::create(previousStyle));
}

TEST_F(PlatformTest, FolderPickerReportsTheFolderAndIgnoresCancel) {
    testing::TempDir folder;
    DesktopPlatform platform;
    std::vector<FolderChoice> choices;

    platform.chooseFolder(nullptr, [&](const FolderChoice& choice) { choices.push_back(choice); });
    auto* dialog = visibleTopLevel<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    // Rejecting must not call back at all, not even with an empty choice, so the list stays empty.
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(choices.empty()) << "cancelling changes nothing";

    platform.chooseFolder(nullptr, [&](const FolderChoice& choice) { choices.push_back(choice); });
    dialog = visibleTopLevel<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(folder.path().bytes()));
    // accept() is protected in QFileDialog but public in QDialog; the call through the base class
    // is virtual and still runs the dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(choices.size(), 1u);
    ASSERT_EQ(choices[0].folders.size(), 1u);
    EXPECT_EQ(choices[0].folders[0], folder.path());
    // A choice may carry an error as well as folders, so success needs both checks.
    EXPECT_FALSE(choices[0].error);
}

TEST_F(PlatformTest, PickerAndSavePanelOpenWhereTheUserLastWent) {
    // The start folders outlive any one platform object, so an earlier test could have left some
    // behind.
    DesktopPlatform::forgetStartFolders();
    testing::TempDir picked;
    testing::TempDir exports;
    DesktopPlatform platform;
    const QString home = QDir::homePath();

    // At first both open in the home folder, never in the process's working folder.
    platform.chooseFolder(nullptr, [](const FolderChoice&) {});
    auto* picker = visibleTopLevel<QFileDialog>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->directory().absolutePath(), home);
    picker->selectFile(QString::fromStdString(picked.path().bytes()));
    static_cast<QDialog*>(picker)->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const SaveRequest request{"Exporter en CSV", "espace-disque.csv", {"CSV (*.csv)"}, "csv"};
    std::vector<FilePath> saved;
    // Opened after a folder was picked, yet still expected in the home folder: the two kinds of
    // dialog remember their places separately.
    platform.chooseSaveLocation(nullptr, request, [&](const FilePath& file) { saved.push_back(file); });
    auto* panel = visibleTopLevel<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->directory().absolutePath(), home);
    // Guards the first() on the next line, which needs a non-empty list.
    ASSERT_FALSE(panel->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(panel->selectedFiles().first()).fileName(), "espace-disque.csv");
    panel->selectFile(QString::fromStdString(exports.path().appending("liste.csv").bytes()));
    static_cast<QDialog*>(panel)->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], exports.path().appending("liste.csv"));

    // Then each where its last answer went, for every later dialog of the run.
    EXPECT_EQ(DesktopPlatform::folderPickerStart(), QString::fromStdString(picked.path().bytes()));
    // The save panel answers with a file, but what is remembered is the folder that holds it.
    EXPECT_EQ(DesktopPlatform::saveLocationStart(), QString::fromStdString(exports.path().bytes()));
    // A second object starts from the folders used through the first, which shows that the memory
    // is shared between them.
    DesktopPlatform another;
    another.chooseFolder(nullptr, [](const FolderChoice&) {});
    picker = visibleTopLevel<QFileDialog>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->directory().absolutePath(), QString::fromStdString(picked.path().bytes()));
    picker->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    another.chooseSaveLocation(nullptr, request, [](const FilePath&) {});
    panel = visibleTopLevel<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->directory().absolutePath(), QString::fromStdString(exports.path().bytes()));
    panel->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DesktopPlatform::folderPickerStart(), QString::fromStdString(picked.path().bytes()))
        << "cancelling forgets nothing";
    // Leaves nothing behind that points to the temporary folders, which disappear when the test
    // ends.
    DesktopPlatform::forgetStartFolders();
}

TEST_F(PlatformTest, StartFoldersThatWentAwayFallBackToHome) {
    DesktopPlatform::forgetStartFolders();
    DesktopPlatform platform;
    {
        testing::TempDir gone;
        platform.chooseFolder(nullptr, [](const FolderChoice&) {});
        auto* picker = visibleTopLevel<QFileDialog>();
        ASSERT_NE(picker, nullptr);
        picker->selectFile(QString::fromStdString(gone.path().bytes()));
        static_cast<QDialog*>(picker)->accept();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked while the folder still exists; otherwise the fallback below could pass without
        // anything having been remembered.
        EXPECT_EQ(DesktopPlatform::folderPickerStart(), QString::fromStdString(gone.path().bytes()));
    }
    // The temporary folder went away with the block, so the remembered path is tested again when
    // it is asked for, not only when it is stored.
    EXPECT_EQ(DesktopPlatform::folderPickerStart(), QDir::homePath());
    DesktopPlatform::forgetStartFolders();
}

TEST_F(PlatformTest, InstalledPlatformReplacesTheDesktopOne) {
    // A minimal platform that shows no dialog, enough to tell by its address which one is current.
    class Silent final : public Platform {
    public:
        void chooseFolder(QWidget*, std::function<void(const FolderChoice&)> onChosen) override {
            onChosen({});
        }
        void chooseSaveLocation(QWidget*, const SaveRequest&, std::function<void(const FilePath&)>) override {
        }
        void confirm(QWidget*, const ConfirmationRequest&,
                     std::function<void(std::optional<std::size_t>)>) override {}
        void reveal(const FilePath&) override {}
    };
    // The raw pointer is kept for comparison only; ownership passes to install on the next line.
    auto* silent = new Silent;
    // install hands back the platform it replaces, which the test keeps so that it can be put
    // back.
    std::unique_ptr<Platform> previous = Platform::install(std::unique_ptr<Platform>(silent));
    EXPECT_EQ(&Platform::current(), silent);
    // Keep the removed platform alive so a new default can't take its freed address.
    std::unique_ptr<Platform> removed = Platform::install(std::move(previous));
    EXPECT_EQ(removed.get(), silent);
    EXPECT_NE(&Platform::current(), silent);
}

}  // namespace
}  // namespace quillmere

#include "PlatformTests.moc"
