/*
 * Describes the node_modules finder by identifier, title and symbol, with a factory that builds a
 * new view over the session's own model.
 */
#include "app/Tools/NodeModules/NodeModulesTool.h"

#include "app/SessionStore.h"
#include "app/Tools/NodeModules/NodeModulesView.h"

namespace quillmere::NodeModulesTool {

const ToolDescriptor descriptor{
    QStringLiteral("node-modules"),
    QStringLiteral("node_modules"),
    QStringLiteral("shippingbox"),
    [](SessionStore& store) -> QWidget* { return new NodeModulesView(store.nodeModules); },
};

}  // namespace quillmere::NodeModulesTool
