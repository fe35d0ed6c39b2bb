/*
 * Describes the large-files tool by identifier, title and symbol, with a factory that builds a new
 * view over the session's own model.
 */
#include "app/Tools/LargeFiles/LargeFilesTool.h"

#include "app/SessionStore.h"
#include "app/Tools/LargeFiles/LargeFilesView.h"

namespace quillmere::LargeFilesTool {

const ToolDescriptor descriptor{
    QStringLiteral("large-files"),
    QStringLiteral("Gros fichiers"),
    QStringLiteral("doc.text.magnifyingglass"),
    [](SessionStore& store) -> QWidget* { return new LargeFilesView(store.largeFiles); },
};

}  // namespace quillmere::LargeFilesTool
