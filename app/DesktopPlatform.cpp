/*
 * Shows the platform's dialogs and reveals items in the file manager, without waiting for the user
 * or the desktop to answer. Each dialog is a heap object that deletes itself on close and hands
 * its result to a callback, so whatever the callback captures must still be valid by then. The two
 * file dialogs call back only after acceptance, whereas the confirmation also reports being closed
 * without a choice. Revealing uses the bus connection given at construction and falls back to
 * opening the parent folder.
 */
#include "app/DesktopPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace quillmere {

namespace {

void openParentFolder(const FilePath& item) {
    QDesktopServices::openUrl(QUrl::fromEncoded(fileUri(item.parent())));
}

}  // namespace

DesktopPlatform::DesktopPlatform(QDBusConnection bus) : bus_(std::move(bus)) {}

void DesktopPlatform::chooseFolder(QWidget* parent, std::function<void(const FolderChoice&)> onChosen) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Read on acceptance: Qt's own dialog and the desktop's native one both answer selectedUrls().
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onChosen = std::move(onChosen)] {
        FolderChoice choice;
        for (const QUrl& url : dialog->selectedUrls()) {
            if (url.isLocalFile()) choice.folders.push_back(pathFromUrl(url));
        }
        // Non-local URLs were dropped above, so the choice can arrive with no folders; a cancelled
        // dialog never gets here.
        onChosen(choice);
    });
    dialog->open();
}

void DesktopPlatform::chooseSaveLocation(QWidget* parent, const SaveRequest& request,
                                         std::function<void(const FilePath&)> onChosen) {
    auto* dialog = new QFileDialog(parent, request.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.nameFilters.isEmpty()) dialog->setNameFilters(request.nameFilters);
    if (!request.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->selectFile(request.fileName);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onChosen = std::move(onChosen)] {
        const QList<QUrl> urls = dialog->selectedUrls();
        // A non-local selection ends without a callback, just as a cancel does, so the caller
        // cannot tell the two apart.
        if (!urls.isEmpty() && urls.first().isLocalFile()) onChosen(pathFromUrl(urls.first()));
    });
    dialog->open();
}

void DesktopPlatform::confirm(QWidget* parent, const ConfirmationRequest& request,
                              std::function<void(std::optional<std::size_t>)> onAnswer) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(request.title);
    box->setText(request.title);
    box->setInformativeText(request.message);

    // Kept in the order of request.buttons, since the message box lays its buttons out by role and
    // platform style, not by the order they were added.
    auto buttons = std::make_shared<std::vector<QAbstractButton*>>();
    QPushButton* cancel = nullptr;
    for (const ConfirmationButton& wanted : request.buttons) {
        const QMessageBox::ButtonRole role =
            wanted.role == ConfirmationButton::Role::Destructive ? QMessageBox::DestructiveRole
            : wanted.role == ConfirmationButton::Role::Cancel    ? QMessageBox::RejectRole
                                                               : QMessageBox::AcceptRole;
        // Button texts carry names verbatim; "&" must not become a mnemonic.
        QPushButton* button =
            box->addButton(QString(wanted.text).replace(QLatin1Char('&'), QLatin1String("&&")), role);
        // Push buttons in a dialog are auto-default, which would let Return press whichever one
        // has the focus instead of the cancel button.
        button->setAutoDefault(false);
        buttons->push_back(button);
        if (wanted.role == ConfirmationButton::Role::Cancel && cancel == nullptr) cancel = button;
    }
    if (cancel != nullptr) {
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
    } else {
        // Without a safe button nothing is pressed by Return; Escape closes without an answer.
        box->setDefaultButton(static_cast<QPushButton*>(nullptr));
    }

    // Shared by the two handlers below so that onAnswer runs once: a click sets it, and the
    // destruction that follows the click then stays silent.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [buttons, answered, onAnswer](QAbstractButton* clicked) {
                         // The answer is the index in the request: with trash, permanent and
                         // cancel buttons in that order, Escape presses cancel and reports 2.
                         for (std::size_t i = 0; i < buttons->size(); ++i) {
                             if ((*buttons)[i] == clicked) {
                                 *answered = true;
                                 onAnswer(i);
                                 return;
                             }
                         }
                     });
    // Covers each way the box can go without a click, including its parent being destroyed, so
    // onAnswer may run while the parent is being torn down.
    QObject::connect(box, &QObject::destroyed, [answered, onAnswer] {
        if (!*answered) onAnswer(std::nullopt);
    });
    box->open();
}

void DesktopPlatform::reveal(const FilePath& item) {
    if (!bus_.isConnected()) {
        openParentFolder(item);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(fileUri(item))} << QString();
    // Owned by the application because the reply arrives after this function has returned; the
    // handler deletes it once the call ends.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [item](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) openParentFolder(item);
                         finished->deleteLater();
                     });
}

}  // namespace quillmere
