/*
 * Defines the tool's descriptor: its identifier, title, symbol and a factory that builds a new
 * DuplicatesView over the store's duplicates model.
 */
#include "app/Tools/Duplicates/DuplicatesTool.h"

#include "app/SessionStore.h"
#include "app/Tools/Duplicates/DuplicatesView.h"

namespace quillmere::DuplicatesTool {

const ToolDescriptor descriptor{
    QStringLiteral("duplicates"),
    QStringLiteral("Doublons"),
    QStringLiteral("doc.on.doc"),
    [](SessionStore& store) -> QWidget* { return new DuplicatesView(store.duplicates); },
};

}  // namespace quillmere::DuplicatesTool
