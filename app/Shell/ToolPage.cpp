/*
 * Keeps a page's header texts, emitting only on a real change so that a field and a view feeding
 * each other settle, and folds repeated sync requests into one deferred pass.
 */
#include "app/Shell/ToolPage.h"

#include <QTimer>

namespace quillmere {

ToolPage::ToolPage(QWidget* parent) : QWidget(parent) {}

void ToolPage::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    emit titleChanged(title_);
}

void ToolPage::setSearchPrompt(const QString& prompt) {
    if (prompt == searchPrompt_) return;
    searchPrompt_ = prompt;
    emit searchPromptChanged(searchPrompt_);
}

void ToolPage::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    emit searchTextChanged(searchText_);
}

void ToolPage::requestSync() {
    if (syncPending_) return;
    syncPending_ = true;
    // Posted to this object, so a view destroyed before the turn is never synced.
    QTimer::singleShot(0, this, [this] {
        // A syncNow() made since the request has cleared the flag, and this call then does
        // nothing.
        if (syncPending_) syncNow();
    });
}

void ToolPage::syncNow() {
    // Cleared before sync() runs, so a change signal raised during it can still schedule another
    // pass.
    syncPending_ = false;
    sync();
}

}  // namespace quillmere
