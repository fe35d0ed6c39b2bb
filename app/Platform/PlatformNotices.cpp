/*
 * Creates the shared notice object on first use and never destroys it.
 */
#include "app/Platform/PlatformNotices.h"

namespace quillmere {

PlatformNotices& PlatformNotices::shared() {
    static auto& notices = *new PlatformNotices;
    return notices;
}

}  // namespace quillmere
