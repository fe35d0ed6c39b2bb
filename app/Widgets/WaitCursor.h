#pragma once

#include <QGuiApplication>

namespace quillmere {

// Shows the busy cursor while a synchronous batch (a removal, a restore) keeps the main thread.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace quillmere
