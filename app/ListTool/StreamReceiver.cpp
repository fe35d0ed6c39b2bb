#include "app/ListTool/StreamReceiver.h"

#include <QMetaObject>

namespace quillmere {

void StreamReceiverBase::scheduleDrain() {
    // One drain waiting is enough: it takes whatever is there when it runs. More of them would
    // run back to back and keep the event loop from turning.
    if (drainQueued_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            drainQueued_ = false;
            drain();
        },
        Qt::QueuedConnection);
}

}  // namespace quillmere
