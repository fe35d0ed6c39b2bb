/*
 * Keeps the recent folder list in memory and writes it back to the settings on every add. The
 * constructor decodes the stored texts, and add() rebuilds the list, encodes it for the store and
 * then signals a real change.
 */
#include "app/RecentFolders.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

#include "app/Settings.h"

namespace quillmere {

namespace {

constexpr const char* key = "recentFolders";
constexpr const char* uriPrefix = "file://";

// Text counts as valid when validUtf8 returns it unchanged.
bool isValidUtf8(const std::string& bytes) { return validUtf8(bytes) == bytes; }

}  // namespace

RecentFolders& RecentFolders::shared() {
    // Lives to the end of the process, like the scan caches.
    static RecentFolders& instance = *new RecentFolders;
    return instance;
}

RecentFolders::RecentFolders() {
    const auto stored = Settings::stringArray(Settings::store().value(QLatin1String(key)));
    if (!stored) return;
    paths_.reserve(std::size_t(stored->size()));
    for (const QString& text : *stored) paths_.push_back(decode(text));
}

void RecentFolders::add(const FilePath& folder) {
    const FilePath path = folder.standardized();
    std::vector<FilePath> updated;
    updated.reserve(maxCount);
    updated.push_back(path);
    for (const FilePath& existing : paths_) {
        // Tested before each append: a new folder pushes the last of eight out, while a folder
        // already listed only moves to the front. A longer stored list is cut here too.
        if (updated.size() == maxCount) break;
        if (existing != path) updated.push_back(existing);
    }
    const bool changed = updated != paths_;
    paths_ = std::move(updated);

    QStringList texts;
    texts.reserve(qsizetype(paths_.size()));
    for (const FilePath& item : paths_) texts.append(encode(item));
    Settings::write(QLatin1String(key), texts);

    if (changed) emit pathsChanged();
}

QString RecentFolders::encode(const FilePath& path) {
    if (isValidUtf8(path.bytes())) return QString::fromStdString(path.bytes());
    const QByteArray bytes = QByteArray::fromStdString(path.bytes());
    return QLatin1String(uriPrefix) + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

FilePath RecentFolders::decode(const QString& text) {
    if (text.startsWith(QLatin1String(uriPrefix))) {
        const QByteArray encoded = text.mid(qsizetype(std::char_traits<char>::length(uriPrefix))).toLatin1();
        return FilePath(QByteArray::fromPercentEncoding(encoded).toStdString());
    }
    return FilePath(text.toStdString());
}

}  // namespace quillmere
