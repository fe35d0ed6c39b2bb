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

signals:
    void titleChanged(const QString& title);
    void searchPromptChanged(const QString& prompt);
    void searchTextChanged(const QString& text);

private:
    QString title_;
    QString searchPrompt_;
    QString searchText_;
};

}  // namespace quillmere
