#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/Entry.h"

namespace quillmere {

// The change-only rule of the tools' models: a setter stores the new value and notifies only when
// it differs from the stored one (lists of entries element by element, states by case and message).
//
//     void ListToolViewModel::setEntries(std::vector<Entry> entries) {
//         if (assignChanged(entries_, std::move(entries))) emit entriesChanged();
//     }
//
// Properties whose types have no equality (undo records, volumes, summaries, duplicate groups)
// are assigned directly and notify on every assignment.
template <class T>
bool assignChanged(T& stored, T value) {
    if (stored == value) return false;
    stored = std::move(value);
    return true;
}

// A list that reads the same may still come from a newer scan that saw other files under the same
// names (Entry's equality leaves their identities out): it is stored all the same, so a removal
// checks the items against the newest reading, and notifies only when the values differ.
inline bool assignChanged(std::vector<Entry>& stored, std::vector<Entry> value) {
    const bool changed = !(stored == value);
    stored = std::move(value);
    return changed;
}

// The same for a list shared with the batches that read it: each new list is a new object, so a
// batch can tell whether the list it was asked from is still the one shown.
inline bool assignChanged(std::shared_ptr<const std::vector<Entry>>& stored, std::vector<Entry> value) {
    const bool changed = !stored || !(*stored == value);
    stored = std::make_shared<const std::vector<Entry>>(std::move(value));
    return changed;
}

}  // namespace quillmere
