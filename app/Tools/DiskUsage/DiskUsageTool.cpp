/*
 * Describes the disk usage tool to the application; its factory builds a new view over the model
 * held by the session store.
 */
#include "app/Tools/DiskUsage/DiskUsageTool.h"

#include "app/SessionStore.h"
#include "app/Tools/DiskUsage/DiskUsageView.h"

namespace quillmere::DiskUsageTool {

const ToolDescriptor descriptor{
    QStringLiteral("disk-usage"),
    QStringLiteral("Espace disque"),
    QStringLiteral("internaldrive"),
    [](SessionStore& store) -> QWidget* { return new DiskUsageView(store.diskUsage); },
};

}  // namespace quillmere::DiskUsageTool
