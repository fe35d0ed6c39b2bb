#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/Tools/FolderSearch/FolderSearchViewModel.h"
#include "app/Tools/NodeModules/AgeThreshold.h"
#include "core/Entry.h"

namespace quillmere {

// The model of the node_modules finder: the folder finders' model searching a folder of projects
// for every "node_modules" folder, which also tells which are old under the chosen AgeThreshold.
// "Now" comes from a replaceable clock, read once per evaluation of the old folders.
class NodeModulesViewModel : public FolderSearchViewModel {
    Q_OBJECT
public:
    using Clock = std::function<Entry::Date()>;

    // Starts idle, with the threshold stored under "nm.threshold" (oneMonth for anything else).
    explicit NodeModulesViewModel(QObject* parent = nullptr);

    // Replaces the clock the old folders are judged by (the system clock by default).
    void setClock(Clock clock);
    Entry::Date now() const;

    AgeThreshold threshold() const { return threshold_; }
    // The entries old under the threshold at this moment, in list order, whatever the filter.
    std::vector<Entry> oldEntries() const;
    int64_t oldTotalSize() const;
    // Whether one entry is old under the threshold at `reference`.
    bool isOld(const Entry& entry, Entry::Date reference) const;

    // Saved under "nm.threshold" on every assignment, also of the same value; never rescans.
    void setThreshold(AgeThreshold threshold);

signals:
    void thresholdChanged();

private:
    AgeThreshold threshold_;
    Clock clock_;
};

}  // namespace quillmere
