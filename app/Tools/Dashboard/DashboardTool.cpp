/*
 * Describes the dashboard to the rest of the app: its identifier, title, symbol and a factory that
 * opens its view.
 */
#include "app/Tools/Dashboard/DashboardTool.h"

#include "app/SessionStore.h"
#include "app/Tools/Dashboard/DashboardView.h"

namespace quillmere::DashboardTool {

const ToolDescriptor descriptor{
    QStringLiteral("dashboard"),
    QStringLiteral("Tableau de bord"),
    QStringLiteral("chart.pie"),
    [](SessionStore& store) -> QWidget* { return new DashboardView(store.dashboard); },
};

}  // namespace quillmere::DashboardTool
