#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/FilePath.h"

class QUrl;
class QWidget;

namespace quillmere {

// The outcome of the folder picker when the user did not cancel it.
struct FolderChoice {
    std::vector<FilePath> folders;  // the chosen folders; empty for an empty pick
    std::optional<QString> error;   // the system's description when the picker failed

    // What a tool shows for a pick that opens nothing: "Sélection impossible : …" when the picker
    // failed, "Aucun dossier sélectionné." for an empty pick; nothing when a folder was chosen.
    std::optional<QString> failure() const;
};

struct SaveRequest {
    QString title;     // the panel's title
    QString fileName;  // proposed name, with its extension
    QStringList nameFilters;
    QString defaultSuffix;  // added when the user types a name without one
};

struct ConfirmationButton {
    enum class Role { Destructive, Cancel, Normal };
    QString text;
    Role role = Role::Normal;
    // A destructive action that cannot be undone: drawn apart from the reversible one.
    bool irreversible = false;
};

struct ConfirmationRequest {
    QString title;
    QString message;
    std::vector<ConfirmationButton> buttons;
};

// What the application asks of the desktop, behind one replaceable object so tests can drive it:
// the folder picker, the save panel, the confirmation dialog and revealing an item in the file
// manager. None of them blocks the event loop; answers arrive through the callbacks.
class Platform {
public:
    virtual ~Platform() = default;

    // Asks for one folder. Cancelling calls nothing.
    virtual void chooseFolder(QWidget* parent, std::function<void(const FolderChoice&)> onChosen) = 0;

    // Asks where to save a file. Cancelling calls nothing.
    virtual void chooseSaveLocation(QWidget* parent, const SaveRequest& request,
                                    std::function<void(const FilePath&)> onChosen) = 0;

    // Shows the question; `onAnswer` gets the index of the pressed button, or nothing when the
    // dialog went away without one. Escape and Return press the Cancel button, never a
    // destructive one.
    virtual void confirm(QWidget* parent, const ConfirmationRequest& request,
                         std::function<void(std::optional<std::size_t>)> onAnswer) = 0;

    // Shows the item selected in the file manager, or opens the folder holding it; when neither
    // can be done, says so through PlatformNotices.
    virtual void reveal(const FilePath& item) = 0;

    // The platform in use: the desktop's, unless a test installed another.
    static Platform& current();
    // Puts `platform` in use and returns the previous one (nullptr for the desktop's default).
    static std::unique_ptr<Platform> install(std::unique_ptr<Platform> platform);
};

// A file URI of a path: "file://" and the path's bytes percent-encoded, so names that are not
// UTF-8 reach the file manager unchanged.
QByteArray fileUri(const FilePath& path);

// The path a local file URL names, as raw bytes.
FilePath pathFromUrl(const QUrl& url);

}  // namespace quillmere
