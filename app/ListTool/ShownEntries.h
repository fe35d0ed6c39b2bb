#pragma once

#include <vector>

#include "core/Entry.h"

namespace quillmere {

// The list a view shows of its model: the model's own list while no filter is typed, so that a
// list of 100,000 entries is not copied on every turn; the filtered copy otherwise.
//
//     ShownEntries shown(model_);
//     listSelection().syncBar(loaded, shown.list());
//     if (table_->entries() != shown.list()) table_->setEntries(std::move(shown).take());
class ShownEntries {
public:
    template <class Model>
    explicit ShownEntries(const Model& model)
        : filtering_(!model.searchText().isEmpty()),
          filtered_(filtering_ ? model.filteredEntries() : std::vector<Entry>{}),
          all_(model.entries()) {}

    const std::vector<Entry>& list() const { return filtering_ ? filtered_ : all_; }
    // The list as a value, the filtered copy moved out rather than copied again.
    std::vector<Entry> take() && { return filtering_ ? std::move(filtered_) : all_; }

private:
    bool filtering_;
    std::vector<Entry> filtered_;
    const std::vector<Entry>& all_;
};

}  // namespace quillmere
