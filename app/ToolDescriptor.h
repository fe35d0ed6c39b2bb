#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quillmere {

class SessionStore;

// One tool of the sidebar. Each tool declares its own, next to its view:
//
//     namespace LargeFilesTool { extern const ToolDescriptor descriptor; }
//
// `makeView` builds a fresh view over the store's model of that tool each time the tool is
// selected; the caller owns the returned widget. A view that derives from ToolPage fills the
// window's header strip (title, search field).
struct ToolDescriptor {
    QString id;    // kebab case, the value the sidebar selection holds
    QString name;  // the French label of the sidebar row
    QString icon;  // system symbol name, see SymbolIcon
    std::function<QWidget*(SessionStore&)> makeView;
};

}  // namespace quillmere
