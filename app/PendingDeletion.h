#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>
#include <span>
#include <vector>

#include "core/Entry.h"
#include "core/FilePath.h"

namespace quillmere {

// A deletion the user asked for and has not confirmed yet; what the confirmation dialog shows and
// acts on. Every one gets a new identifier, so two requests for the same items still differ.
struct PendingDeletion {
    QUuid id;
    std::vector<FilePath> urls;  // in the order given, duplicates kept
    int64_t size = 0;            // the sum of the items' sizes
    QString label;               // how the dialog names what goes

    // A group of items (the ticked ones): labelled by their count, "1 élément", "2 éléments".
    static PendingDeletion many(std::span<const Entry> entries);
    // One item (a row's or a tile's own action): labelled by its name.
    static PendingDeletion single(const Entry& entry);
};

}  // namespace quillmere
