#pragma once

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>

#include "app/Platform/Platform.h"

class QMessageBox;

namespace quillmere {

// The platform of a freedesktop.org desktop: Qt's file dialogs and message box, opened
// window-modal without a nested event loop, and the file manager's D-Bus interface.
class DesktopPlatform final : public Platform {
public:
    // Opens a folder with the desktop's default handler; false when none could be started.
    using OpenUrl = std::function<bool(const QUrl&)>;

    explicit DesktopPlatform(QDBusConnection bus = QDBusConnection::sessionBus(), OpenUrl openUrl = {});

    // Where the folder picker opens: in the last folder chosen with it during this run, while that
    // folder exists, else in the home folder.
    static QString folderPickerStart();
    // Where the save panel opens: in the folder the last file was saved to during this run, while
    // it exists, else in the home folder.
    static QString saveLocationStart();
    // Forgets both, as at start-up.
    static void forgetStartFolders();

    // The confirmation as shown, not yet open. Its texts are plain text, the informative one
    // included, whatever characters the request holds.
    static QMessageBox* makeConfirmationBox(QWidget* parent, const ConfirmationRequest& request);

    void chooseFolder(QWidget* parent, std::function<void(const FolderChoice&)> onChosen) override;
    void chooseSaveLocation(QWidget* parent, const SaveRequest& request,
                            std::function<void(const FilePath&)> onChosen) override;
    void confirm(QWidget* parent, const ConfirmationRequest& request,
                 std::function<void(std::optional<std::size_t>)> onAnswer) override;

    // Asks org.freedesktop.FileManager1.ShowItems asynchronously; with no bus, or when the call
    // fails or gets no answer in a few seconds, opens the item's parent folder instead; when that
    // fails too, posts the failure to PlatformNotices.
    void reveal(const FilePath& item) override;

private:
    QDBusConnection bus_;
    OpenUrl openUrl_;
};

}  // namespace quillmere
