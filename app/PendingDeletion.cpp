/*
 * Builds the two kinds of deletion request, copying paths and sizes out of the entries so that the
 * request does not depend on the list it came from.
 */
#include "app/PendingDeletion.h"

#include "app/Style/DisplayText.h"

namespace quillmere {

PendingDeletion PendingDeletion::many(std::span<const Entry> entries) {
    PendingDeletion pending{QUuid::createUuid(), {}, 0, {}};
    pending.urls.reserve(entries.size());
    for (const Entry& entry : entries) {
        pending.urls.push_back(entry.url);
        pending.size += entry.sizeBytes;
    }
    pending.label = QString::number(qulonglong(entries.size())) + QStringLiteral(" élément");
    // French keeps the singular below two, so an empty group reads "0 élément".
    if (entries.size() >= 2) pending.label += QLatin1Char('s');
    return pending;
}

PendingDeletion PendingDeletion::single(const Entry& entry) {
    return {QUuid::createUuid(), {entry.url}, entry.sizeBytes, DisplayText::of(entry.name)};
}

}  // namespace quillmere
