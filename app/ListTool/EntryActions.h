#pragma once

#include <QPoint>
#include <QString>

#include <functional>

#include "core/Entry.h"

class QMenu;
class QWidget;

namespace quillmere {

// What an entry offers where it is shown (a table row, a treemap tile, a finder row): its double
// click and its context menu. The lists start from one of the two sets below and add the deletion
// their view asks for:
//
//     EntryActions actions = EntryActions::revealing();   // a finder's rows
//     actions.onDelete = [this](const Entry& e) { listSelection().requestDeletion(e); };
//
// The menu holds, in order: "Entrer" (folders, when onEnter is set), "Révéler dans le Finder"
// (the platform shows the item in the file manager; no callback), then, when onDelete is set, a
// separator if asked and the deletion item. Every callback gets a copy of the entry as it was
// when the menu opened.
struct EntryActions {
    std::function<void(const Entry&)> onActivate;
    std::function<void(const Entry&)> onEnter;
    bool offersReveal = true;
    // What "Révéler dans le Finder" shows instead of the item itself (a repository for its .git).
    std::function<void(const Entry&)> onReveal;
    QString deleteTitle = QStringLiteral("Mettre à la corbeille");
    std::function<void(const Entry&)> onDelete;
    bool separatorBeforeDelete = true;
    // Asked as the menu opens: the deletion item shows disabled while it answers false (a
    // deletion is already running). Always enabled without it.
    std::function<bool()> canDelete;

    // The double click.
    void activate(const Entry& entry) const;

    // The context menu, owned by `parent` and deleted once closed; empty menus are not made.
    QMenu* menu(const Entry& entry, QWidget* parent) const;
    // Makes the menu and shows it at `globalPosition` without a nested event loop.
    QMenu* popup(const Entry& entry, QWidget* parent, const QPoint& globalPosition) const;

    // The rows of a table of a folder's children or of files (EntryTable): the double click and,
    // for a folder, "Entrer" run `activate`; the deletion item is "Mettre à la corbeille", after a
    // separator.
    static EntryActions entering(std::function<void(const Entry&)> activate);
    // The rows of a list of found items (the finders' folders, the duplicate copies): the double
    // click shows the item in the file manager, as "Révéler dans le Finder" does; the deletion item,
    // right after it, is `deleteTitle`.
    static EntryActions revealing(const QString& deleteTitle = QStringLiteral("Supprimer…"));
};

}  // namespace quillmere
