/*
 * Adds a judgement of age to the folder finder: a threshold restored from the settings and a
 * replaceable clock decide which found entries are old. oldEntries() filters the entries against
 * one clock reading; oldTotalSize() calls it afresh, so its sum can differ from a list taken
 * earlier.
 */
#include "app/Tools/NodeModules/NodeModulesViewModel.h"

#include <chrono>

#include "app/ListTool/ChangeOnly.h"
#include "app/Settings.h"

namespace quillmere {

namespace {

AgeThreshold storedThreshold() {
    return AgeThreshold::fromRawValue(Settings::nodeModulesThreshold()).value_or(AgeThreshold::oneMonth);
}

}  // namespace

NodeModulesViewModel::NodeModulesViewModel(QObject* parent)
    : FolderSearchViewModel({"node_modules"}, parent),
      threshold_(storedThreshold()),
      clock_([] { return std::chrono::system_clock::now(); }) {}

void NodeModulesViewModel::setClock(Clock clock) { clock_ = std::move(clock); }

Entry::Date NodeModulesViewModel::now() const { return clock_(); }

bool NodeModulesViewModel::isOld(const Entry& entry, Entry::Date reference) const {
    // An entry without a modification date is not old, whatever the threshold.
    return threshold_.isOld(entry.modifiedAt, reference);
}

std::vector<Entry> NodeModulesViewModel::oldEntries() const {
    const Entry::Date reference = now();  // one moment for the whole list
    std::vector<Entry> old;
    for (const Entry& entry : entries()) {
        if (isOld(entry, reference)) old.push_back(entry);
    }
    return old;
}

int64_t NodeModulesViewModel::oldTotalSize() const {
    int64_t total = 0;
    for (const Entry& entry : oldEntries()) total += entry.sizeBytes;
    return total;
}

void NodeModulesViewModel::setThreshold(AgeThreshold threshold) {
    // The signal goes out before the setting is saved, so slots should read threshold() and not
    // the stored value.
    if (assignChanged(threshold_, threshold)) emit thresholdChanged();
    Settings::setNodeModulesThreshold(threshold_.rawValue());
}

}  // namespace quillmere
