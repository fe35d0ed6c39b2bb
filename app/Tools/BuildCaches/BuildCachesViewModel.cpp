/*
 * Holds the set of enabled ecosystems and keeps the stored setting and the searched folder names
 * in step with it. A toggle edits a copy of the set and hands it to setEnabledEcosystems(), the
 * one place where a change is announced, stored and searched.
 */
#include "app/Tools/BuildCaches/BuildCachesViewModel.h"

#include <QStringList>

#include "app/ListTool/ChangeOnly.h"
#include "app/Settings.h"

namespace quillmere {

namespace {

std::set<Ecosystem> allEcosystems() {
    const auto cases = Ecosystem::allCases();
    return {cases.begin(), cases.end()};
}

}  // namespace

BuildCachesViewModel::BuildCachesViewModel(QObject* parent)
    : BuildCachesViewModel(loadEcosystems(), parent) {}

BuildCachesViewModel::BuildCachesViewModel(std::set<Ecosystem> enabled, QObject* parent)
    : FolderSearchViewModel(Ecosystem::ruleNames(enabled), parent), enabledEcosystems_(std::move(enabled)) {}

std::set<Ecosystem> BuildCachesViewModel::loadEcosystems() {
    const std::optional<QStringList> stored = Settings::buildCachesEcosystems();
    if (!stored) return allEcosystems();
    std::set<Ecosystem> known;
    for (const QString& name : *stored) {
        if (auto ecosystem = Ecosystem::fromRawValue(name)) known.insert(*ecosystem);
    }
    return known.empty() ? allEcosystems() : known;
}

void BuildCachesViewModel::setEnabledEcosystems(std::set<Ecosystem> ecosystems) {
    // The argument has been moved from after this line, so the rest reads the member.
    if (!assignChanged(enabledEcosystems_, std::move(ecosystems))) return;
    emit enabledEcosystemsChanged();
    QStringList names;
    for (Ecosystem ecosystem : enabledEcosystems_) names << ecosystem.rawValue();
    Settings::setBuildCachesEcosystems(names);
    // The new names must be in place before scan() starts a search with them.
    setSearchedNames(Ecosystem::ruleNames(enabledEcosystems_));
    scan();
}

void BuildCachesViewModel::setEcosystemEnabled(Ecosystem ecosystem, bool enabled) {
    std::set<Ecosystem> changed = enabledEcosystems_;
    if (enabled) {
        changed.insert(ecosystem);
    } else {
        changed.erase(ecosystem);
    }
    setEnabledEcosystems(std::move(changed));
}

}  // namespace quillmere
