/*
 * Paints a label cell from its edges inwards. The trailing symbol and then the leading one each
 * take their share of the area, the badge's width is set aside, the text is shortened to what is
 * left, and the badge is drawn right after the text as shown. Symbols and laid-out texts come from
 * two caches that the const paint path fills, hence the mutable members. What is drawn comes from
 * the roles of EntryTableModel, where an empty string means that the part is left out.
 */
#include "app/ListTool/EntryLabelDelegate.h"

#include <QPainter>

#include <cmath>
#include <optional>

#include "app/ListTool/EntryTableModel.h"
#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/Widgets/CellPanel.h"

namespace quillmere {

QPixmap EntryLabelDelegate::symbol(const QString& name, int size, const QColor& tint, qreal ratio) const {
    // Everything that changes the pixels is in the key, the device pixel ratio included, so a
    // window moved to a denser screen does not reuse coarse pixmaps. An opaque blue chevron at
    // ratio 2 gives "chevron.right|ff0000ff|10|2".
    const QString key = name + QLatin1Char('|') + QString::number(tint.rgba(), 16) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(ratio);
    auto found = pixmaps_.constFind(key);
    if (found != pixmaps_.cend()) return found.value();
    if (pixmaps_.size() > 256) pixmaps_.clear();  // palette switches leave old colours behind
    QPixmap made = SymbolIcon::pixmap(name, size, tint, ratio);
    pixmaps_.insert(key, made);
    return made;
}

void EntryLabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    CellPanel::paint(painter, option);

    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QRect area = option.rect.adjusted(padding, 0, -padding, 0);

    const QString trailing = index.data(EntryTableModel::TrailingSymbolRole).toString();
    if (!trailing.isEmpty()) {
        const QColor tertiary = Colors::named(NamedColor::TertiaryLabel, option.palette);
        // QRect::right() is the last pixel inside, hence the corrections by one. In a cell 200
        // wide starting at 0, the area spans 6 to 193, the box 184 to 193, and the area then ends
        // at 177, which leaves six free pixels between them.
        const QRect box(area.right() - trailingSymbolSize + 1, area.center().y() - trailingSymbolSize / 2,
                        trailingSymbolSize, trailingSymbolSize);
        painter->drawPixmap(box, symbol(trailing, trailingSymbolSize, tertiary, ratio));
        area.setRight(box.left() - spacing - 1);
    }

    const QString leading = index.data(EntryTableModel::SymbolRole).toString();
    if (!leading.isEmpty()) {
        QColor tint = index.data(EntryTableModel::TintRole).value<QColor>();
        if (!tint.isValid()) tint = Colors::accent(option.palette);
        const QRect box(area.left(), area.center().y() - symbolSize / 2, symbolSize, symbolSize);
        painter->drawPixmap(box, symbol(leading, symbolSize, tint, ratio));
        // Continuing with the same cell: the symbol covers 6 to 21 and the text starts at 28,
        // again after six free pixels.
        area.setLeft(box.right() + spacing + 1);
    }

    // The badge keeps its whole width; the text gives way before it.
    const QString badge = index.data(EntryTableModel::BadgeRole).toString();
    // Without a badge the default font only fills the place; neither it nor its metrics are used
    // further down.
    const QFont smallFont = badge.isEmpty() ? QFont() : badgeFont(option.font);
    const QFontMetrics badgeMetrics(smallFont);
    const std::optional<QStaticText> badgeText =
        badge.isEmpty()
            ? std::nullopt
            : std::optional<QStaticText>(layout(badge, Qt::ElideNone, 0, smallFont, badgeMetrics));
    const int badgeWidth =
        badgeText ? int(std::ceil(badgeText->size().width())) + 2 * badgeHorizontalPadding : 0;
    // With an area 150 wide and a badge text of 27.3, the badge takes 28 + 12 = 40 and the text
    // gets 150 - 46 = 104. In a very narrow column the difference would turn negative, so it stops
    // at 0.
    const int textRoom = std::max(0, area.width() - (badge.isEmpty() ? 0 : badgeWidth + spacing));

    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor textColor = foreground.isValid() ? foreground.value<QColor>()
                                                  : option.palette.color(QPalette::Active, QPalette::Text);
    // A model that does not answer this role gives 0, which is Qt::ElideLeft.
    const auto elide = Qt::TextElideMode(index.data(EntryTableModel::ElideModeRole).toInt());
    QString text = index.data(Qt::DisplayRole).toString();
    // A file name may contain a line break, which would make the static text two lines high; the
    // cell shows one.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QStaticText shown = layout(text, elide, textRoom, option.font, option.fontMetrics);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(textColor);
    // Centred by the font's height rather than by the height of this text, so that rows of equal
    // height start their text at the same offset.
    painter->drawStaticText(
        QPointF(area.left(), area.top() + (area.height() - option.fontMetrics.height()) / 2.0), shown);
    painter->restore();

    if (!badge.isEmpty()) {
        QColor tint = index.data(EntryTableModel::TintRole).value<QColor>();
        if (!tint.isValid()) tint = Colors::accent(option.palette);
        const int shownWidth = int(std::ceil(shown.size().width()));
        // Measured from the shortened text, not from the room it was given, so the badge sits
        // against a short name. With no text it starts at the area's edge, without the gap.
        const int left = area.left() + shownWidth + (shownWidth == 0 ? 0 : spacing);
        const int height = badgeMetrics.height() + 2 * badgeVerticalPadding;
        paintBadge(painter, QRect(left, area.center().y() - height / 2 + 1, badgeWidth, height), *badgeText,
                   smallFont, tint, CellPanel::background(option));
    }
}

QFont EntryLabelDelegate::badgeFont(const QFont& base) {
    QFont result = base;
    result.setPixelSize(Typography::pixelSize(TextStyle::Caption2));
    result.setWeight(QFont::DemiBold);
    return result;
}

QStaticText EntryLabelDelegate::layout(const QString& text, Qt::TextElideMode elide, int width,
                                       const QFont& font, const QFontMetrics& metrics) const {
    // Shortening and shaping a long path costs far more than drawing it, and a table redraws the
    // same few dozen cells over and over while a scan refreshes it.
    if (font != lastFont_) {  // QFont::key() is costly enough to matter per cell
        lastFont_ = font;
        lastFontKey_ = font.key();
    }
    // The width is part of the key, so each step of a column resize lays its texts out anew.
    // Badges pass ElideNone with width 0, so a badge word has one layout per font however wide the
    // column is.
    const QString key = lastFontKey_ + QLatin1Char('|') + QString::number(int(elide)) + QLatin1Char('|') +
                        QString::number(width) + QLatin1Char('|') + text;
    auto found = layouts_.constFind(key);
    if (found != layouts_.cend()) return found.value();
    // Emptied before the insertion, so the new layout survives. The cache reaches 1025 entries at
    // most, and the next miss starts it again.
    if (layouts_.size() > 1024) layouts_.clear();
    QStaticText made(elide == Qt::ElideNone ? text : metrics.elidedText(text, elide, width));
    // Set before prepare(): left to detect the format itself, QStaticText could take a file called
    // "<b>x</b>" for rich text and drop the tags.
    made.setTextFormat(Qt::PlainText);
    // The prepared layout is only good for this font; paint() and paintBadge() set the same one on
    // the painter, otherwise the drawing would have to lay the text out again.
    made.prepare(QTransform(), font);
    return *layouts_.insert(key, made);
}

void EntryLabelDelegate::paintBadge(QPainter* painter, const QRect& box, const QStaticText& text,
                                    const QFont& font, const QColor& tint, const QColor& background) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = tint;
    fill.setAlphaF(0.2f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // Half the height as radius makes the ends full half circles.
    const qreal radius = box.height() / 2.0;
    painter->drawRoundedRect(QRectF(box), radius, radius);
    painter->setFont(font);
    // The fill is only a fifth opaque, so the text colour is chosen against the fill as it looks
    // over the row's background, not against the bare tint.
    painter->setPen(Colors::readable(tint, Colors::composite(fill, background)));
    const QSizeF size = text.size();
    painter->drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2.0,
                                    box.top() + (box.height() - size.height()) / 2.0),
                            text);
    painter->restore();
}

// Counts the leading symbol even for a row without one, and leaves out the badge and the trailing
// symbol. A text 100 wide asks for 12 + 16 + 6 + 100 = 134.
QSize EntryLabelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int text = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return {2 * padding + symbolSize + spacing + text, std::max(symbolSize, option.fontMetrics.height()) + 8};
}

}  // namespace quillmere
