#pragma once

#include <QObject>
#include <QString>

namespace quillmere {

// What the desktop could not do for a request that has no answer of its own (revealing an item
// that no file manager would show): the platform posts a sentence here, and the tool views on
// screen show it in their banners.
class PlatformNotices : public QObject {
    Q_OBJECT
public:
    static PlatformNotices& shared();

signals:
    void failed(const QString& message);
};

}  // namespace quillmere
