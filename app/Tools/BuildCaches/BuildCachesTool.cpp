/*
 * Describes the build cache tool to the rest of the app: its identifier, title, symbol and a
 * factory that opens its view.
 */
#include "app/Tools/BuildCaches/BuildCachesTool.h"

#include "app/SessionStore.h"
#include "app/Tools/BuildCaches/BuildCachesView.h"

namespace quillmere::BuildCachesTool {

const ToolDescriptor descriptor{
    QStringLiteral("build-caches"),
    QStringLiteral("Caches de build"),
    QStringLiteral("hammer"),
    [](SessionStore& store) -> QWidget* { return new BuildCachesView(store.buildCaches); },
};

}  // namespace quillmere::BuildCachesTool
