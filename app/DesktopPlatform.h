#pragma once

#include <QDBusConnection>

#include "app/Platform.h"

namespace quillmere {

// The platform of a freedesktop.org desktop: Qt's file dialogs and message box, opened
// window-modal without a nested event loop, and the file manager's D-Bus interface.
class DesktopPlatform final : public Platform {
public:
    explicit DesktopPlatform(QDBusConnection bus = QDBusConnection::sessionBus());

    void chooseFolder(QWidget* parent, std::function<void(const FolderChoice&)> onChosen) override;
    void chooseSaveLocation(QWidget* parent, const SaveRequest& request,
                            std::function<void(const FilePath&)> onChosen) override;
    void confirm(QWidget* parent, const ConfirmationRequest& request,
                 std::function<void(std::optional<std::size_t>)> onAnswer) override;

    // Asks org.freedesktop.FileManager1.ShowItems asynchronously; with no bus, or when the call
    // fails, opens the item's parent folder instead.
    void reveal(const FilePath& item) override;

private:
    QDBusConnection bus_;
};

}  // namespace quillmere
