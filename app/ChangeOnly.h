#pragma once

#include <utility>

namespace quillmere {

// The change-only rule of the tools' models: a setter stores the new value and notifies only when
// it differs from the stored one (lists of entries element by element, states by case and message).
//
//     void ListToolModel::setEntries(std::vector<Entry> entries) {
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

}  // namespace quillmere
