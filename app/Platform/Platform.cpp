/*
 * Holds the one platform object in use, building the desktop's when none is set, converts paths to
 * file URIs and back as raw bytes, and words a folder pick that opened nothing.
 */
#include "app/Platform/Platform.h"

#include <QByteArray>
#include <QUrl>

#include "app/Platform/DesktopPlatform.h"

namespace quillmere {

namespace {

std::unique_ptr<Platform>& installed() {
    // Never destroyed, so code running while the process exits can still reach it.
    static auto& platform = *new std::unique_ptr<Platform>;
    return platform;
}

}  // namespace

Platform& Platform::current() {
    auto& platform = installed();
    if (!platform) platform = std::make_unique<DesktopPlatform>();
    return *platform;
}

std::unique_ptr<Platform> Platform::install(std::unique_ptr<Platform> platform) {
    std::unique_ptr<Platform> previous = std::move(installed());
    // After a null install, the next current() builds a new DesktopPlatform.
    installed() = std::move(platform);
    return previous;
}

QByteArray fileUri(const FilePath& path) {
    return QByteArrayLiteral("file://") + QByteArray::fromStdString(path.bytes()).toPercentEncoding("/");
}

FilePath pathFromUrl(const QUrl& url) {
    return FilePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

std::optional<QString> FolderChoice::failure() const {
    // A picker error wins over an empty list.
    if (error) return QStringLiteral("Sélection impossible : ") + *error;
    if (folders.empty()) return QStringLiteral("Aucun dossier sélectionné.");
    return std::nullopt;
}

}  // namespace quillmere
