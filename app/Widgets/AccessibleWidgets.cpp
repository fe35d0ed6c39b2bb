/*
 * Gives Qt's accessibility layer its own interfaces for two custom widgets. install() registers
 * make() as a factory, and Qt calls make() with a class name and an object when it needs an
 * interface. The wrapper that comes back reads the widget's current text at each query, so it
 * keeps no copy that could go stale.
 */
#include "app/Widgets/AccessibleWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/StatusBanner.h"
#include "app/Widgets/ElidedLabel.h"

namespace quillmere::AccessibleWidgets {

namespace {

class ElidedLabelAccessible final : public QAccessibleWidget {
public:
    explicit ElidedLabelAccessible(ElidedLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        // The whole text, however short the label draws it; a name given on purpose comes first.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ElidedLabel*>(widget())->text();
        // Other kinds of text, and a Name set through setAccessibleName(), come from the base
        // class.
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        result.readOnly = true;
        return result;
    }
};

class StatusBannerAccessible final : public QAccessibleWidget {
public:
    explicit StatusBannerAccessible(StatusBanner* banner)
        : QAccessibleWidget(banner, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const StatusBanner*>(widget())->message();
        return QAccessibleWidget::text(kind);
    }
};

// The names must match the meta-object's spelling, namespace included, and the casts rely on that
// match. After a class is renamed or moved, its branch here no longer applies.
QAccessibleInterface* make(const QString& className, QObject* object) {
    if (className == QLatin1String("quillmere::ElidedLabel"))
        return new ElidedLabelAccessible(static_cast<ElidedLabel*>(object));
    if (className == QLatin1String("quillmere::StatusBanner"))
        return new StatusBannerAccessible(static_cast<StatusBanner*>(object));
    // Null tells Qt that this factory does not handle the class.
    return nullptr;
}

}  // namespace

void install() {
    // The static's initialiser runs on the first call only, so later calls do not register again.
    static const bool installed = [] {
        QAccessible::installFactory(&make);
        return true;
    }();
    (void)installed;
}

}  // namespace quillmere::AccessibleWidgets
