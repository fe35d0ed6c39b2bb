/*
 * Turns the callbacks held for an entry into a double click and a context menu. A factory fills in
 * a set, the caller may add to it, and popup() has menu() build the menu before showing it. Each
 * menu action holds copies of its callback and of the entry, so it does not depend on this object
 * or on the row once the menu is open.
 */
#include "app/ListTool/EntryActions.h"

#include <QMenu>

#include "app/Platform/Platform.h"

namespace quillmere {

void EntryActions::activate(const Entry& entry) const {
    if (onActivate) onActivate(entry);
}

QMenu* EntryActions::menu(const Entry& entry, QWidget* parent) const {
    // A file never gets "Entrer", so with offersReveal off and no onDelete it has no menu at all
    // and the caller receives null.
    const bool enter = onEnter && entry.isDirectory;
    if (!enter && !offersReveal && !onDelete) return nullptr;
    auto* result = new QMenu(parent);
    result->setAttribute(Qt::WA_DeleteOnClose);
    if (enter) {
        result->addAction(QStringLiteral("Entrer"), result, [action = onEnter, entry] { action(entry); });
    }
    if (offersReveal) {
        result->addAction(QStringLiteral("Révéler dans le Finder"), result, [action = onReveal, entry] {
            if (action) {
                action(entry);
            } else {
                Platform::current().reveal(entry.url);
            }
        });
    }
    if (onDelete) {
        if (separatorBeforeDelete && !result->isEmpty()) result->addSeparator();
        QAction* item = result->addAction(deleteTitle, result, [action = onDelete, entry] { action(entry); });
        // Asked once, while the menu is built: an open menu does not follow a later change of the
        // answer.
        item->setEnabled(!canDelete || canDelete());
    }
    return result;
}

EntryActions EntryActions::entering(std::function<void(const Entry&)> activate) {
    EntryActions actions;
    // Copied here and moved on the next line; the other way round onActivate would receive a
    // moved-from function.
    actions.onActivate = activate;
    actions.onEnter = std::move(activate);
    actions.deleteTitle = QStringLiteral("Mettre à la corbeille");
    actions.separatorBeforeDelete = true;
    return actions;
}

EntryActions EntryActions::revealing(const QString& deleteTitle) {
    EntryActions actions;
    actions.onActivate = [](const Entry& entry) { Platform::current().reveal(entry.url); };
    actions.deleteTitle = deleteTitle;
    actions.separatorBeforeDelete = false;
    return actions;
}

QMenu* EntryActions::popup(const Entry& entry, QWidget* parent, const QPoint& globalPosition) const {
    QMenu* shown = menu(entry, parent);
    if (shown) shown->popup(globalPosition);
    return shown;
}

}  // namespace quillmere
