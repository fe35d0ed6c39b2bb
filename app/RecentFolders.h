#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include "core/FilePath.h"

namespace quillmere {

// The folders opened lately, shared by every tool and every window: newest first, each once, at
// most eight after any add. Stored under "recentFolders" as an array of paths; a path that is not
// valid UTF-8 is stored as a percent-encoded "file://" URI so its bytes come back unchanged.
class RecentFolders : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t maxCount = 8;

    // The process-wide list, read from the store on first use.
    static RecentFolders& shared();

    // Reads the stored list as it stands: neither checked for existence nor cut to eight. Anything
    // but an array of texts reads as an empty list. Tests make their own; the app uses shared().
    RecentFolders();

    // Standardized folder paths, newest first.
    const std::vector<FilePath>& paths() const { return paths_; }
    // The same list; tools read it for their welcome screens (which show the first five).
    const std::vector<FilePath>& urls() const { return paths_; }

    // Puts the folder's standardized path first, drops its other occurrence, keeps the first eight
    // and writes the list (also when nothing changed). Observers hear only of real changes.
    void add(const FilePath& folder);

    // How one path is stored, and back.
    static QString encode(const FilePath& path);
    static FilePath decode(const QString& text);

signals:
    void pathsChanged();

private:
    std::vector<FilePath> paths_;
};

}  // namespace quillmere
