/*
 * Turns symbol names into icons and pixmaps of a single colour. A name is looked up in a fixed
 * table, whose row leads to a desktop theme icon or to an SVG in the resources; tinted() then uses
 * that shape as a stencil. icon() wraps the shape in an engine that picks its colour at each
 * rendering, while pixmap() settles the colour at the call. Unknown names and missing shapes give
 * null results. setUpIconTheme() belongs before the first icon is made, since a theme icon not
 * found at that moment leaves a null icon for good.
 */
#include "app/Style/SymbolIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStandardPaths>

#include <array>
#include <optional>

namespace quillmere::SymbolIcon {

namespace {

// A null second entry selects our own SVG, named after the symbol. Several symbols may share a
// theme icon, as "folder" and "folder.fill" do, but a symbol itself must appear once: index()
// would keep only its last row.
constexpr std::array mappings{
    // Tools of the sidebar.
    Mapping{"chart.pie", nullptr},
    Mapping{"internaldrive", "drive-harddisk-symbolic"},
    Mapping{"shippingbox", "package-x-generic-symbolic"},
    Mapping{"doc.text.magnifyingglass", nullptr},
    Mapping{"doc.on.doc", "edit-copy-symbolic"},
    Mapping{"hammer", nullptr},
    Mapping{"arrow.triangle.branch", nullptr},
    // The window.
    Mapping{"sidebar.left", "sidebar-show-symbolic"},
    Mapping{"magnifyingglass", "system-search-symbolic"},
    // File kinds.
    Mapping{"folder.fill", "folder-symbolic"},
    Mapping{"photo", "image-x-generic-symbolic"},
    Mapping{"film", "video-x-generic-symbolic"},
    Mapping{"music.note", "audio-x-generic-symbolic"},
    Mapping{"archivebox", nullptr},
    Mapping{"chevron.left.forwardslash.chevron.right", nullptr},
    Mapping{"doc.text", "x-office-document-symbolic"},
    Mapping{"tablecells", nullptr},
    Mapping{"cylinder.split.1x2", nullptr},
    Mapping{"opticaldiscdrive", "media-optical-symbolic"},
    Mapping{"doc", "text-x-generic-symbolic"},
    // Build-cache ecosystems.
    Mapping{"gearshape.2", "emblem-system-symbolic"},
    Mapping{"ladybug", nullptr},
    Mapping{"cup.and.saucer", nullptr},
    Mapping{"shippingbox.fill", "package-x-generic-symbolic"},
    // Shared views and tool screens.
    Mapping{"folder", "folder-symbolic"},
    Mapping{"folder.badge.plus", "folder-new-symbolic"},
    Mapping{"stop.circle", nullptr},
    Mapping{"arrow.clockwise", "view-refresh-symbolic"},
    Mapping{"chevron.left", "go-previous-symbolic"},
    Mapping{"chevron.right", "go-next-symbolic"},
    Mapping{"checklist", nullptr},
    Mapping{"checkmark.circle.fill", "emblem-default-symbolic"},
    Mapping{"checkmark.seal", nullptr},
    Mapping{"trash", "user-trash-symbolic"},
    Mapping{"info.circle", nullptr},
    Mapping{"lightbulb", "dialog-information-symbolic"},
    Mapping{"exclamationmark.triangle", "dialog-warning-symbolic"},
    Mapping{"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    Mapping{"square.and.arrow.up", "send-to-symbolic"},
    Mapping{"rectangle.3.group", nullptr},
    Mapping{"line.3.horizontal.decrease.circle", nullptr},
    Mapping{"clock.badge.xmark", "appointment-missed-symbolic"},
    Mapping{"externaldrive", "drive-removable-media-symbolic"},
    Mapping{"externaldrive.badge.xmark", nullptr},
};

// Built on first use and kept until exit. The stored pointers stay valid because the table is
// static and constant.
const QHash<QString, const Mapping*>& index() {
    static const auto& byName = *[] {
        auto* result = new QHash<QString, const Mapping*>;
        for (const Mapping& mapping : mappings) result->insert(QString::fromLatin1(mapping.symbol), &mapping);
        return result;
    }();
    return byName;
}

const Mapping* find(QAnyStringView symbol) {
    const auto& byName = index();
    const auto it = byName.constFind(symbol.toString());
    return it == byName.cend() ? nullptr : it.value();
}

QString ownSvg(const char* symbol) { return QStringLiteral(":/symbols/%1.svg").arg(QLatin1String(symbol)); }

// The untinted shape: the theme icon when the theme has it, else our SVG.
QIcon shape(const Mapping& mapping) {
    // The row alone decides the source. With a theme name, an icon the theme cannot supply leaves
    // the shape null, and the callers then return an empty icon or pixmap.
    if (mapping.themeName != nullptr) {
        const QString name = QString::fromLatin1(mapping.themeName);
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
        return {};
    }
    return QIcon(ownSvg(mapping.symbol));
}

// Only the alpha of the shape survives; its own colours are replaced by `color`.
QImage tinted(const QIcon& shape, const QSize& pixels, const QColor& color) {
    // `pixels` counts device pixels already, so the ratio stays 1.0 to avoid scaling twice.
    QImage image = shape.pixmap(pixels, 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != pixels) {
        // Fixed-size theme icons come back at their own size; centre them.
        QImage framed(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; left uncleared, they would be tinted too and show
        // around the shape.
        framed.fill(Qt::transparent);
        QPainter painter(&framed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 16 × 16 icon wanted at 28 × 20 is scaled to 20 × 20 and drawn at x = 4, y = 0.
        const QSize fitted = image.size().scaled(pixels, Qt::KeepAspectRatio);
        painter.drawImage(
            QRect(QPoint((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2),
                  fitted),
            image);
        painter.end();
        image = framed;
    }
    QPainter painter(&image);
    // SourceIn multiplies the fill by the alpha already there: a half-covered edge pixel gets the
    // tint at half strength and an empty one stays empty. This is why the image needs an alpha
    // channel.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

// Draws the shape in one colour chosen per mode at paint time, so the icon follows palette changes.
class TintedIconEngine final : public QIconEngine {
public:
    TintedIconEngine(QIcon shape, std::optional<QColor> tint) : shape_(std::move(shape)), tint_(tint) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Renders at the target's own density: a 16 × 16 rectangle at ratio 2 is drawn from 32 ×
        // 32 pixels.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }

    // Grants the full size even for a theme icon of fixed size, because tinted() fits the shape
    // into it.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // Stops here because a painter cannot work on an image without pixels.
        if (shape_.isNull() || size.isEmpty()) return {};
        QPixmap result = QPixmap::fromImage(tinted(shape_, size * scale, color(mode)));
        result.setDevicePixelRatio(scale);
        return result;
    }

    QIconEngine* clone() const override { return new TintedIconEngine(shape_, tint_); }
    QString key() const override { return QStringLiteral("quillmere-symbol"); }
    bool isNull() override { return shape_.isNull(); }

private:
    // Without a tint the colour comes from the application's palette, not from that of the widget
    // being painted.
    QColor color(QIcon::Mode mode) const {
        const QPalette palette = QGuiApplication::palette();
        if (tint_) {
            // A fixed tint ignores selection and dims only when disabled, an alpha of 1.0 becoming
            // 0.4.
            if (mode != QIcon::Disabled) return *tint_;
            QColor dimmed = *tint_;
            dimmed.setAlphaF(dimmed.alphaF() * 0.4f);
            return dimmed;
        }
        switch (mode) {
            case QIcon::Disabled:
                return palette.color(QPalette::Disabled, QPalette::WindowText);
            case QIcon::Selected:
                return palette.color(QPalette::Active, QPalette::HighlightedText);
            // Normal and Active share the window's text colour.
            default:
                return palette.color(QPalette::Active, QPalette::WindowText);
        }
    }

    QIcon shape_;
    std::optional<QColor> tint_;
};

// The shape is resolved once, here, and the engine keeps it; only the colour is worked out later.
QIcon makeIcon(QAnyStringView symbol, std::optional<QColor> tint) {
    const Mapping* mapping = find(symbol);
    if (mapping == nullptr) return {};
    QIcon base = shape(*mapping);
    if (base.isNull()) return {};
    return QIcon(new TintedIconEngine(std::move(base), tint));
}

}  // namespace

std::span<const Mapping> table() { return mappings; }

bool isKnown(QAnyStringView symbol) { return find(symbol) != nullptr; }

// Tells where a symbol would come from without looking for it: a theme name is returned even when
// the theme lacks that icon, so a non-empty result does not promise a non-null icon().
QString source(QAnyStringView symbol) {
    const Mapping* mapping = find(symbol);
    if (mapping == nullptr) return {};
    return mapping->themeName ? QString::fromLatin1(mapping->themeName) : ownSvg(mapping->symbol);
}

QIcon icon(QAnyStringView symbol) { return makeIcon(symbol, std::nullopt); }

QIcon icon(QAnyStringView symbol, const QColor& tint) { return makeIcon(symbol, tint); }

// `size` is in logical units. The colour is final, so a caller that follows the palette has to ask
// again when it changes.
QPixmap pixmap(QAnyStringView symbol, int size, const QColor& tint, qreal devicePixelRatio) {
    const Mapping* mapping = find(symbol);
    if (mapping == nullptr) return {};
    const QIcon base = shape(*mapping);
    if (base.isNull()) return {};
    // QSize rounds the product: 14 at ratio 1.25 is 17.5 and becomes 18 pixels. Setting the ratio
    // on the result makes it draw at its logical size again.
    QPixmap result = QPixmap::fromImage(tinted(base, QSize(size, size) * devicePixelRatio, tint));
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void setUpIconTheme() {
    QStringList paths = QIcon::themeSearchPaths();
    QStringList candidates = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    candidates << QStringLiteral("/usr/local/share/icons") << QStringLiteral("/usr/share/icons");
    for (const QString& candidate : candidates) {
        // Added paths go after those Qt already searches. The test also sees the ones just added,
        // so a directory found by locateAll() and listed again above is taken once.
        if (!paths.contains(candidate) && QDir(candidate).exists()) paths << candidate;
    }
    QIcon::setThemeSearchPaths(paths);
    const QString theme = QIcon::themeName();
    // "hicolor" is the bare base theme that icon themes fall back on, so it counts here as having
    // no theme; any other desktop choice is kept.
    if (theme.isEmpty() || theme == QLatin1String("hicolor")) QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Names the desktop's own theme lacks still come from Adwaita.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

}  // namespace quillmere::SymbolIcon
