#pragma once

#include <QPoint>
#include <QString>

#include <functional>

#include "core/Entry.h"

class QMenu;
class QWidget;

namespace quillmere {

// What an entry offers where it is shown (a table row, a treemap tile, a finder row): its double
// click and its context menu. Each list configures the items it needs:
//
//     EntryActions actions;
//     actions.onActivate = [this](const Entry& e) { enterOrReveal(e); };
//     actions.onEnter = actions.onActivate;                // "Entrer", for folders only
//     actions.deleteTitle = QStringLiteral("Supprimer…");
//     actions.onDelete = [this](const Entry& e) { confirmation_->request(PendingDeletion::single(e)); };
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

    // "Révéler dans le Finder".
    static void reveal(const Entry& entry);
};

}  // namespace quillmere
