/*
 * Moves each producer wakeup onto the receiver's thread as a queued drain, even when both share a
 * thread.
 */
#include "app/StreamReceiver.h"

#include <QMetaObject>

namespace quillmere {

void StreamReceiverBase::scheduleDrain() {
    QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

}  // namespace quillmere
