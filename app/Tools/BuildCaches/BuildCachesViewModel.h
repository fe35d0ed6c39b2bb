#pragma once

#include <set>

#include "app/Tools/BuildCaches/Ecosystem.h"
#include "app/Tools/FolderSearch/FolderSearchViewModel.h"

namespace quillmere {

// The model of "Caches de build": searches a folder of code for the folders of the enabled
// ecosystems (node_modules, target, .venv…), measures them and lists them largest first.
//
// Which ecosystems are enabled is the tool's setting, "bc.ecosystems": read once when the model is
// made, written when the set changes, after which the open folder is searched again. An empty set
// is allowed and finds nothing (and, stored, reads back as all six at the next launch).
class BuildCachesViewModel : public FolderSearchViewModel {
    Q_OBJECT
public:
    // Starts idle, with the ecosystems stored under "bc.ecosystems".
    explicit BuildCachesViewModel(QObject* parent = nullptr);

    // The stored ecosystems: the known names of a stored array of texts; all six when nothing
    // usable is stored (no key, another kind of value, an empty array, only unknown names).
    static std::set<Ecosystem> loadEcosystems();

    const std::set<Ecosystem>& enabledEcosystems() const { return enabledEcosystems_; }

    // A set other than the current one is stored and the open folder searched again; the same
    // set does nothing.
    void setEnabledEcosystems(std::set<Ecosystem> ecosystems);
    // One ecosystem ticked or unticked (the menu's toggles).
    void setEcosystemEnabled(Ecosystem ecosystem, bool enabled);

signals:
    void enabledEcosystemsChanged();

private:
    BuildCachesViewModel(std::set<Ecosystem> enabled, QObject* parent);

    std::set<Ecosystem> enabledEcosystems_;
};

}  // namespace quillmere
