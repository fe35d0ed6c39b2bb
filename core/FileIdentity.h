#pragma once

#include <sys/types.h>

namespace quillmere {

// Which file an item was when a scan read it: its device and inode (st_dev, st_ino). A removal
// compares it with what the path holds now, so that an item replaced since the scan is left alone.
// Zero for both means not known (an entry made by hand, or an item that could not be read).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool known() const { return device != 0 || inode != 0; }

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace quillmere
