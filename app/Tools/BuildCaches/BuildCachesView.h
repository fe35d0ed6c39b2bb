#pragma once

#include <QString>

#include "app/Tools/FolderSearch/FolderSearchView.h"

class QAction;
class QMenu;

namespace quillmere {

class BuildCachesViewModel;
class ToolbarButton;

// The screen of "Caches de build": the finders' screen with the ecosystem menu
// ("Écosystèmes (6)", one tickable item per ecosystem) in the toolbar, and each found folder's
// ecosystem symbol before its path.
class BuildCachesView : public FolderSearchView {
    Q_OBJECT
public:
    explicit BuildCachesView(BuildCachesViewModel& model, QWidget* parent = nullptr);

    // "Écosystèmes (5)".
    static QString menuText(std::size_t enabled);
    // The symbol of a found folder: its ecosystem's, by its name alone; "shippingbox.fill" for a
    // name of no ecosystem.
    static QString symbol(const Entry& entry);

    ToolbarButton* ecosystemButton() const { return menuButton_; }
    QMenu* ecosystemMenu() const { return menu_; }

protected:
    void sync() override;
    void changeEvent(QEvent* event) override;

private:
    void applyMenuColors();

    BuildCachesViewModel& model_;
    ToolbarButton* menuButton_;
    QMenu* menu_;
};

}  // namespace quillmere
