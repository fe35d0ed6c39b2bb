#pragma once

#include <QString>

#include <cstdint>

#include "app/Tools/FolderSearch/FolderSearchView.h"

class QComboBox;
class QLabel;

namespace quillmere {

class AgeThreshold;
class NodeModulesViewModel;
class ToolbarButton;

// The screen of the node_modules finder: the finders' screen with the age picker "Ancien après"
// and the old-folders button in the toolbar, whose table marks the old folders in orange.
class NodeModulesView : public FolderSearchView {
    Q_OBJECT
public:
    explicit NodeModulesView(NodeModulesViewModel& model, QWidget* parent = nullptr);

    // The age picker's French label of a threshold: "1 semaine", "1 mois"…
    static QString label(AgeThreshold threshold);
    // "Supprimer anciens (3 · 1,2 Go)".
    static QString oldFoldersText(std::size_t count, int64_t totalSize);

protected:
    void sync() override;

private:
    // Ticks exactly the old folders, hidden ones included, and asks to delete them.
    void deleteOldFolders();

    NodeModulesViewModel& model_;
    QLabel* thresholdTitle_;
    QComboBox* threshold_;
    ToolbarButton* deleteOld_;
};

}  // namespace quillmere
