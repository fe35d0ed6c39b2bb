/*
 * Draws a repository as two lines beside a tinted symbol: its name, then its full path. paint()
 * lets CellPanel draw first, then takes the entry from the model and centres the two lines as one
 * block. The painting and the size methods share nameFont() and pathFont(), so a change of font
 * alters the measured row and the drawn text together.
 */
#include "app/Tools/GitRepos/GitRepoCellDelegate.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "app/ListTool/EntryTableModel.h"
#include "app/Style/Colors.h"
#include "app/Style/DisplayText.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/Tools/GitRepos/GitReposViewModel.h"
#include "app/Widgets/CellPanel.h"

namespace quillmere {

QFont GitRepoCellDelegate::nameFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::Medium);
    return font;
}

QFont GitRepoCellDelegate::pathFont() { return Typography::font(TextStyle::Caption); }

// With line heights of 16 and 13 the row is 29 + lineSpacing + 8; paint() centres the block, so
// the 8 pixels leave about 4 above and 4 below.
int GitRepoCellDelegate::rowHeight(const QFont& base) {
    return QFontMetrics(nameFont(base)).height() + lineSpacing + QFontMetrics(pathFont()).height() + 8;
}

QPixmap GitRepoCellDelegate::symbol(const QString& name, const QColor& tint, qreal ratio) const {
    // Only the last pixmap is kept, which serves consecutive rows with the same symbol and tint.
    // The ratio belongs to the key, since a screen of another density needs another rendering.
    if (symbol_.isNull() || name != symbolName_ || tint != symbolTint_ || ratio != symbolRatio_) {
        symbol_ = SymbolIcon::pixmap(name, symbolSize, tint, ratio);
        symbolName_ = name;
        symbolTint_ = tint;
        symbolRatio_ = ratio;
    }
    return symbol_;
}

void GitRepoCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    CellPanel::paint(painter, option);
    const auto* model = qobject_cast<const EntryTableModel*>(index.model());
    // With a model of another type, such as a proxy, the cell shows its panel and nothing else.
    if (!model) return;
    const FilePath repository = GitReposViewModel::repository(model->entryAt(index.row()));

    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QRect area = option.rect.adjusted(padding, 0, -padding, 0);
    QColor tint = index.data(EntryTableModel::TintRole).value<QColor>();
    if (!tint.isValid()) tint = Colors::accent(option.palette);
    const QRect box(area.left(), area.center().y() - symbolSize / 2, symbolSize, symbolSize);
    painter->drawPixmap(box, symbol(index.data(EntryTableModel::SymbolRole).toString(), tint, ratio));
    // QRect::right() is left + width - 1, hence the 1: a box 20 wide at 10 has its right at 29,
    // and the text starts at 30 + spacing.
    area.setLeft(box.right() + spacing + 1);

    const QFont name = nameFont(option.font);
    const QFont path = pathFont();
    const QFontMetrics nameMetrics(name);
    const QFontMetrics pathMetrics(path);
    const int height = nameMetrics.height() + lineSpacing + pathMetrics.height();
    const QRect nameLine(area.left(), area.center().y() - height / 2, area.width(), nameMetrics.height());
    const QRect pathLine(area.left(), nameLine.bottom() + 1 + lineSpacing, area.width(),
                         pathMetrics.height());

    QString nameText = DisplayText::of(repository.lastComponent());
    // A file name may hold a line break; as a space it keeps the text on its single line.
    nameText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString pathText = DisplayText::of(repository);
    pathText.replace(QLatin1Char('\n'), QLatin1Char(' '));

    painter->save();
    painter->setFont(name);
    // Taking the active group whatever the cell's state keeps the name's colour the same when the
    // window loses focus.
    painter->setPen(option.palette.color(QPalette::Active, QPalette::Text));
    painter->drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      nameMetrics.elidedText(nameText, Qt::ElideRight, nameLine.width()));
    painter->setFont(path);
    painter->setPen(Colors::secondary(option.palette));
    // Cutting the middle keeps both the start of the path and its last folder in view.
    painter->drawText(pathLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      pathMetrics.elidedText(pathText, Qt::ElideMiddle, pathLine.width()));
    painter->restore();
}

QSize GitRepoCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The width adds up what paint() lays out: padding on both sides, symbol, gap, then the
    // display text measured in the name's font.
    const int text =
        QFontMetrics(nameFont(option.font)).horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return {2 * padding + symbolSize + spacing + text, rowHeight(option.font)};
}

}  // namespace quillmere
