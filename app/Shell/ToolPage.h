#pragma once

#include <QString>
#include <QWidget>

namespace quillmere {

// Base of a tool view that fills the window's header strip: its title on the left and, when the
// tool filters its list, a search field on the right. The view sets the title and prompt once and
// hands the search text to its model:
//
//     setTitle("Gros fichiers");
//     setSearchPrompt("Filtrer par chemin");
//     setSearchText(model.searchText());       // the field shows what the model kept
//     connect(this, &ToolPage::searchTextChanged, &model, &LargeFilesViewModel::setSearchText);
//
// The view follows its model in one pass per turn of the event loop: every change signal of the
// model goes to requestSync(), and sync() then sets visibility, enabled states and texts.
class ToolPage : public QWidget {
    Q_OBJECT
public:
    explicit ToolPage(QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    // An empty prompt means the tool has no search field.
    const QString& searchPrompt() const { return searchPrompt_; }
    bool hasSearch() const { return !searchPrompt_.isEmpty(); }
    void setSearchPrompt(const QString& prompt);

    const QString& searchText() const { return searchText_; }
    // Called by the header's field on every edit and by the view to fill it.
    void setSearchText(const QString& text);

public slots:
    // Schedules one sync() for the next turn of the event loop, however often it is called.
    void requestSync();

signals:
    void titleChanged(const QString& title);
    void searchPromptChanged(const QString& prompt);
    void searchTextChanged(const QString& text);

protected:
    // Brings the screen in line with the model.
    virtual void sync() {}
    // Syncs at once, dropping a sync requested for this turn: a view's constructor ends with it,
    // so the view never shows unsynced.
    void syncNow();

private:
    QString title_;
    QString searchPrompt_;
    QString searchText_;
    bool syncPending_ = false;
};

}  // namespace quillmere
