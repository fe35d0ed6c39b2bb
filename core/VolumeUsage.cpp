/*
 * Derives used bytes and their share from the stored counts without signed overflow.
 */
#include "core/VolumeUsage.h"

#include <cstdint>

namespace quillmere {

int64_t VolumeUsage::usedBytes() const {
    if (availableBytes >= totalBytes) return 0;
    // A total of INT64_MAX with -1 available lands here.
    if (availableBytes < 0 && totalBytes > INT64_MAX + availableBytes) return INT64_MAX;  // saturates
    return totalBytes - availableBytes;
}

double VolumeUsage::usedFraction() const {
    if (totalBytes < 1) return 0.0;
    return static_cast<double>(usedBytes()) / static_cast<double>(totalBytes);
}

}  // namespace quillmere
