/*
 * Each mutator checks for a real difference first, and changed() goes out after paths_ holds the
 * new content, so a slot can read the set at once.
 */
#include "app/ListTool/SelectionSet.h"

namespace quillmere {

SelectionSet::SelectionSet(QObject* parent) : QObject(parent) {}

bool SelectionSet::insert(const FilePath& path) {
    if (!paths_.insert(path).second) return false;
    emit changed();
    return true;
}

bool SelectionSet::remove(const FilePath& path) {
    if (paths_.erase(path) == 0) return false;
    emit changed();
    return true;
}

void SelectionSet::toggle(const FilePath& path) {
    if (!remove(path)) insert(path);
}

void SelectionSet::replace(Paths paths) {
    // Set equality ignores order, so refilling with the same paths or clearing an empty set stays
    // silent.
    if (paths == paths_) return;
    paths_ = std::move(paths);
    emit changed();
}

void SelectionSet::clear() { replace({}); }

}  // namespace quillmere
