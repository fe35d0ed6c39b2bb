#include "app/Platform/DesktopPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>

#include "app/Platform/PlatformNotices.h"
#include "app/Style/Colors.h"
#include "app/Style/DisplayText.h"
#include "app/Style/SymbolIcon.h"

namespace quillmere {

namespace {

// A file manager that does not answer within this is taken for none.
constexpr int revealTimeoutMilliseconds = 3000;

// The position of a confirmation button in its request: the box orders its buttons by role.
constexpr const char* requestIndexProperty = "quillmereRequestIndex";

// Room on either side of a confirmation button's text, as the desktops that pad most give it.
constexpr int confirmationButtonPadding = 14;

// Where the dialogs last left the user, for this run only: every window's dialogs share it.
std::optional<FilePath>& lastPickedFolder() {
    static auto& folder = *new std::optional<FilePath>;
    return folder;
}

std::optional<FilePath>& lastSaveFolder() {
    static auto& folder = *new std::optional<FilePath>;
    return folder;
}

QString existingFolderOrHome(const std::optional<FilePath>& folder) {
    if (folder) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(folder->bytes()));
        if (QFileInfo(path).isDir()) return path;
    }
    return QDir::homePath();
}

}  // namespace

DesktopPlatform::DesktopPlatform(QDBusConnection bus, OpenUrl openUrl)
    : bus_(std::move(bus)), openUrl_(openUrl ? std::move(openUrl) : OpenUrl(&QDesktopServices::openUrl)) {}

namespace {

// The fallback of a reveal: the folder holding the item, opened by the desktop's default handler;
// when that cannot be started either, the user is told.
void openParentFolder(const DesktopPlatform::OpenUrl& openUrl, const FilePath& item) {
    if (openUrl(QUrl::fromEncoded(fileUri(item.parent())))) return;
    emit PlatformNotices::shared().failed(
        QStringLiteral("Impossible d'afficher « %1 » : aucun gestionnaire de fichiers n'a répondu.")
            .arg(DisplayText::of(item.lastComponent())));
}

}  // namespace

QString DesktopPlatform::folderPickerStart() { return existingFolderOrHome(lastPickedFolder()); }

QString DesktopPlatform::saveLocationStart() { return existingFolderOrHome(lastSaveFolder()); }

void DesktopPlatform::forgetStartFolders() {
    lastPickedFolder().reset();
    lastSaveFolder().reset();
}

void DesktopPlatform::chooseFolder(QWidget* parent, std::function<void(const FolderChoice&)> onChosen) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(folderPickerStart());
    // Read on acceptance: Qt's own dialog and the desktop's native one both answer selectedUrls().
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onChosen = std::move(onChosen)] {
        FolderChoice choice;
        for (const QUrl& url : dialog->selectedUrls()) {
            if (url.isLocalFile()) choice.folders.push_back(pathFromUrl(url));
        }
        if (!choice.folders.empty()) lastPickedFolder() = choice.folders.front();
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
    dialog->setDirectory(saveLocationStart());
    dialog->selectFile(request.fileName);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onChosen = std::move(onChosen)] {
        const QList<QUrl> urls = dialog->selectedUrls();
        if (urls.isEmpty() || !urls.first().isLocalFile()) return;
        const FilePath file = pathFromUrl(urls.first());
        lastSaveFolder() = file.parent();
        onChosen(file);
    });
    dialog->open();
}

QMessageBox* DesktopPlatform::makeConfirmationBox(QWidget* parent, const ConfirmationRequest& request) {
    auto* box = new QMessageBox(parent);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(request.title);
    box->setText(request.title);
    box->setInformativeText(request.message);
    // The message holds names verbatim. The box's text format does not reach its informative
    // label, which would take a name such as "<b>x</b>" for markup and fold its line breaks.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
    } else {
        box->setInformativeText(Qt::convertFromPlainText(request.message, Qt::WhiteSpacePre));
    }

    // The buttons keep the request's order under every desktop: the desktops' own layouts sort
    // buttons by role, and some reverse those of one role, which would put a permanent deletion
    // where the reversible one is expected. The fixed layout keeps the order of addition, right
    // aligned.
    box->setStyleSheet(
        QStringLiteral("QDialogButtonBox { button-layout: %1; }").arg(int(QDialogButtonBox::KdeLayout)));

    QPushButton* cancel = nullptr;
    std::size_t index = 0;
    for (const ConfirmationButton& wanted : request.buttons) {
        const QMessageBox::ButtonRole role =
            wanted.role == ConfirmationButton::Role::Destructive ? QMessageBox::DestructiveRole
            : wanted.role == ConfirmationButton::Role::Cancel    ? QMessageBox::RejectRole
                                                                 : QMessageBox::AcceptRole;
        // Button texts carry names verbatim; "&" must not become a mnemonic.
        QPushButton* button =
            box->addButton(QString(wanted.text).replace(QLatin1Char('&'), QLatin1String("&&")), role);
        button->setAutoDefault(false);
        button->setProperty(requestIndexProperty, qulonglong(index++));
        int iconRoom = 0;
        if (wanted.role == ConfirmationButton::Role::Destructive) {
            // The irreversible action reads apart from the reversible one: its own symbol and red
            // text, where the style draws button texts in the palette's colour.
            button->setIcon(SymbolIcon::icon(wanted.irreversible ? "exclamationmark.triangle" : "trash"));
            iconRoom = button->iconSize().width() + confirmationButtonPadding / 2;
            if (wanted.irreversible) {
                QPalette palette = button->palette();
                palette.setColor(QPalette::ButtonText,
                                 Colors::readable(Colors::named(NamedColor::Red, palette),
                                                  palette.color(QPalette::Button)));
                button->setPalette(palette);
            }
        }
        // Padded by the dialog itself: some desktops' button boxes reserve room for an icon in
        // every button and others do not, which left long texts tight against the frame on the
        // latter.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(wanted.text) + iconRoom +
                                2 * confirmationButtonPadding);
        if (wanted.role == ConfirmationButton::Role::Cancel && cancel == nullptr) cancel = button;
    }
    if (cancel != nullptr) {
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
    } else {
        // Without a safe button nothing is pressed by Return; Escape closes without an answer.
        box->setDefaultButton(static_cast<QPushButton*>(nullptr));
    }
    return box;
}

void DesktopPlatform::confirm(QWidget* parent, const ConfirmationRequest& request,
                              std::function<void(std::optional<std::size_t>)> onAnswer) {
    QMessageBox* box = makeConfirmationBox(parent, request);
    box->setAttribute(Qt::WA_DeleteOnClose);

    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [answered, onAnswer](QAbstractButton* clicked) {
        const QVariant index = clicked->property(requestIndexProperty);
        if (!index.isValid()) return;
        *answered = true;
        onAnswer(std::size_t(index.toULongLong()));
    });
    QObject::connect(box, &QObject::destroyed, [answered, onAnswer] {
        if (!*answered) onAnswer(std::nullopt);
    });
    box->open();
}

void DesktopPlatform::reveal(const FilePath& item) {
    if (!bus_.isConnected()) {
        openParentFolder(openUrl_, item);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(fileUri(item))} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, revealTimeoutMilliseconds), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openUrl = openUrl_, item](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) openParentFolder(openUrl, item);
                         finished->deleteLater();
                     });
}

}  // namespace quillmere
