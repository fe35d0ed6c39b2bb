/*
 * Builds a scrollable start screen and rearranges it to suit the height it gets. The constructor
 * nests the symbol, texts and button in intro_, puts intro_ and the recents in body_, and puts
 * body_ and the tip in column_. Each resize runs fit(), which measures the parts and then applies
 * one arrangement through setSpacing() and setSideBySide(). items_ must match the blocks shown,
 * since fit() derives the number of gaps from it. Colours are set apart from layout, by
 * updateColors(), at construction, on new recents and on a palette change.
 */
#include "app/ToolWelcome.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/Style/Colors.h"
#include "app/Style/DisplayText.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/Widgets/ProminentButton.h"

namespace quillmere {

namespace {

constexpr int badgeSize = 104;
constexpr int badgeSymbolSize = 44;
constexpr int messageWidth = 380;
constexpr int recentsWidth = 360;
constexpr int rowSymbolSize = 16;
// Left, top, right, bottom.
constexpr QMargins rowPadding{10, 6, 10, 6};
constexpr int rowSpacing = 8;
// fit() slides the outer margin between margin and tightMargin, and the gaps between spacing and
// tightSpacing. Keep each tight value below its loose one: fit() divides by the total difference,
// which must not be zero.
constexpr int margin = 40;
constexpr int tightMargin = 16;
constexpr int spacing = 22;
constexpr int tightSpacing = 12;
// Side by side: the gap between the two columns, the recents' widest, and the narrowest screen
// that has room for both.
constexpr int gutter = 28;
constexpr int sideRecentsWidth = 300;
constexpr int sideMinimumWidth = 420;
constexpr int titleToMessage = 8;
constexpr int hintSymbolSize = 14;
constexpr int hintSymbolGap = 6;
constexpr int hintTop = 4;

QPixmap badge(const QString& icon, const QColor& accent, qreal ratio) {
    // The pixmap is allocated in physical pixels, 208 by 208 at a ratio of 2. Once its ratio is
    // set, the painter works in logical units, so the drawing below can use 104 throughout.
    QPixmap result(QSize(badgeSize, badgeSize) * ratio);
    result.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the corners outside the circle are never painted.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = accent;
    fill.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, badgeSize, badgeSize));
    // Centres the symbol: (104 - 44) / 2 leaves 30 on each side.
    const int offset = (badgeSize - badgeSymbolSize) / 2;
    painter.drawPixmap(offset, offset, SymbolIcon::pixmap(icon, badgeSymbolSize, accent, ratio));
    return result;
}

// The height of a label's text wrapped at `width` (a label of fixed height no longer tells it).
int wrappedHeight(const QLabel* label, int width) {
    // The rectangle is tall enough not to limit the text, so only the width forces line breaks.
    // The label's current font and text are measured, so both must be set before the call.
    return label->fontMetrics()
        .boundingRect(QRect(0, 0, width, 1 << 20), int(Qt::TextWordWrap | label->alignment()), label->text())
        .height();
}

QFont nameFont() {
    QFont font = Typography::font(TextStyle::Body);
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

// The parameter is moved into folder_, so the body must read the member and not the parameter.
ToolWelcome::RecentRow::RecentRow(FilePath folder, const QColor& accent, QWidget* parent)
    : QAbstractButton(parent), folder_(std::move(folder)), accent_(accent) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the row but a click does not focus it, so clicking leaves no focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    // Asks Qt for the hover events that event() turns into repaints.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(DisplayText::toolTip(DisplayText::of(folder_)));
}

QString ToolWelcome::RecentRow::name() const { return DisplayText::of(folder_.lastComponent()); }

QString ToolWelcome::RecentRow::parentPath() const { return DisplayText::of(folder_.parent()); }

QSize ToolWelcome::RecentRow::sizeHint() const {
    const QFontMetrics name(nameFont());
    const QFontMetrics caption(Typography::font(TextStyle::Caption));
    // Two lines of text with one pixel between them, inside the padding. With a name 16 high and a
    // caption 12 high: 6 + 16 + 1 + 12 + 6 = 41. parentPathRect() and paintEvent() repeat the same
    // sum, so change the three together.
    return {recentsWidth, rowPadding.top() + name.height() + 1 + caption.height() + rowPadding.bottom()};
}

// The row may shrink in width, where its texts are elided, but not in height.
QSize ToolWelcome::RecentRow::minimumSizeHint() const { return {120, sizeHint().height()}; }

QRect ToolWelcome::RecentRow::parentPathRect() const {
    const QFontMetrics name(nameFont());
    const QFontMetrics caption(Typography::font(TextStyle::Caption));
    // The text starts after the padding, the folder symbol and its gap: 10 + 16 + 8 = 34.
    // paintEvent() uses the same left edge for the name.
    const int left = rowPadding.left() + rowSymbolSize + rowSpacing;
    const int top = (height() - (name.height() + 1 + caption.height())) / 2 + name.height() + 1;
    return {left, top, width() - left - rowPadding.right(), caption.height()};
}

QString ToolWelcome::RecentRow::shownParentPath() const {
    const QFontMetrics caption(Typography::font(TextStyle::Caption));
    QString text = parentPath();
    // A folder name can hold a line break, which would push part of the text out of its one-line
    // rectangle. Only the drawn text changes; parentPath() keeps the break.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return caption.elidedText(text, Qt::ElideMiddle, parentPathRect().width());
}

bool ToolWelcome::RecentRow::event(QEvent* event) {
    // The fill depends on whether the pointer is over the row, so entering and leaving must both
    // repaint. The event still goes on to the base class.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return QAbstractButton::event(event);
}

void ToolWelcome::RecentRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    // Pressed, under the pointer, at rest.
    fill.setAlphaF(isDown() ? 0.14f : underMouse() ? 0.09f : 0.05f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, fill);

    const QFont nameText = nameFont();
    const QFontMetrics name(nameText);
    const QFontMetrics caption(Typography::font(TextStyle::Caption));
    const int left = rowPadding.left() + rowSymbolSize + rowSpacing;
    const int textWidth = width() - left - rowPadding.right();
    painter.drawPixmap(rowPadding.left(), (height() - rowSymbolSize) / 2,
                       SymbolIcon::pixmap("folder", rowSymbolSize, accent_, devicePixelRatioF()));

    const int top = (height() - (name.height() + 1 + caption.height())) / 2;
    QString shownName = name.elidedText(QString(this->name()).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                        Qt::ElideRight, textWidth);
    painter.setFont(nameText);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(left, top, textWidth, name.height()), Qt::AlignLeft | Qt::AlignVCenter, shownName);

    painter.setFont(Typography::font(TextStyle::Caption));
    painter.setPen(Colors::secondary(palette()));
    painter.drawText(parentPathRect(), Qt::AlignLeft | Qt::AlignVCenter, shownParentPath());

    if (hasFocus()) {
        QPen focus(Colors::accent(palette()));
        focus.setWidthF(2);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // The two-pixel stroke is centred on its path, so an inset of one keeps it wholly inside
        // the row, where it is not clipped. The radius drops from 8 to 7 to stay parallel to the
        // background's corner.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
}

ToolWelcome::ToolWelcome(const QString& icon, const QString& title, const QString& message,
                         const std::optional<QString>& hint, const QString& actionTitle,
                         std::function<void()> action, const QColor& accent, std::vector<FilePath> recents,
                         std::function<void(const FilePath&)> onOpenRecent, QWidget* parent)
    : QWidget(parent), icon_(icon), accent_(accent) {
    // A short window scrolls the screen instead of squeezing it.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content fills the viewport while it fits, which gives the stretches above and below it
    // room to centre it. Once its minimum height exceeds the viewport, it scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to its buttons, which it scrolls into view
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    badge_ = new QLabel(content);
    badge_->setFixedSize(badgeSize, badgeSize);

    QFont titleFont = Typography::font(TextStyle::Title2);
    titleFont.setWeight(QFont::DemiBold);
    title_ = Typography::label(title, TextStyle::Title2, content);
    // Replaces the regular-weight font that label() has just set.
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);

    message_ = Typography::label(message, TextStyle::Body, content);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // Its lines at its one width decide its height, so no layout can squeeze it.
    message_->setFixedWidth(messageWidth);
    message_->setFixedHeight(wrappedHeight(message_, messageWidth));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(titleToMessage);
    texts->addWidget(title_);
    texts->addWidget(message_, 0, Qt::AlignHCenter);

    button_ = new ProminentButton(QStringLiteral("folder.badge.plus"),
                                  Typography::escapedMnemonic(actionTitle), accent, content);
    button_->setControlSize(ProminentButton::Size::large);
    button_->setContentPadding({10, 4, 10, 4});
    connect(button_, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // An empty action is allowed; the button then does nothing.
        if (action) action();
    });

    // The symbol, the texts and the button; beside the recents or above them.
    intro_ = new QWidget(content);
    intro_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    introLayout_ = new QVBoxLayout(intro_);
    introLayout_->setContentsMargins(0, 0, 0, 0);
    introLayout_->setSpacing(spacing);
    // The four widgets were made before intro_ existed, as children of content, and move into it
    // here.
    badge_->setParent(intro_);
    title_->setParent(intro_);
    message_->setParent(intro_);
    button_->setParent(intro_);
    introLayout_->addWidget(badge_, 0, Qt::AlignHCenter);
    introLayout_->addLayout(texts);
    introLayout_->addWidget(button_, 0, Qt::AlignHCenter);

    body_ = new QBoxLayout(QBoxLayout::TopToBottom);
    body_->setSpacing(spacing);
    body_->addWidget(intro_, 0, Qt::AlignHCenter | Qt::AlignVCenter);

    auto* column = new QVBoxLayout(content);
    column_ = column;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(spacing);
    // This stretch and the one added last share the spare height, centring the screen vertically.
    column->addStretch(1);
    column->addLayout(body_);
    // The symbol, the pair of texts and the button. The recents and the tip each add one when
    // present.
    items_ = 3;

    // An empty handler leaves openRecent_ null, which makes setRecents() show no recents at all,
    // whatever the list holds.
    if (onOpenRecent)
        openRecent_ = std::make_shared<std::function<void(const FilePath&)>>(std::move(onOpenRecent));
    content_ = content;
    // Needs openRecent_, content_ and body_ in place. The recents go into body_, which already
    // precedes the tip in the column, so a later replacement stays above the tip too.
    setRecents(std::move(recents));

    if (hint) {
        hintRow_ = new QWidget(content);
        auto* row = new QHBoxLayout(hintRow_);
        row->setContentsMargins(0, hintTop, 0, 0);
        row->setSpacing(hintSymbolGap);
        hintSymbol_ = new QLabel(hintRow_);
        hintSymbol_->setFixedSize(hintSymbolSize, hintSymbolSize);
        hint_ = Typography::label(*hint, TextStyle::Callout, hintRow_);
        hint_->setWordWrap(true);  // a narrow screen wraps it rather than cutting it
        row->addWidget(hintSymbol_, 0, Qt::AlignVCenter);
        row->addWidget(hint_, 0, Qt::AlignVCenter);
        column->addWidget(hintRow_, 0, Qt::AlignHCenter);
        ++items_;
    }
    column->addStretch(1);

    updateColors();
}

void ToolWelcome::setRecents(std::vector<FilePath> recents) {
    if (recents_) {
        // Its rows go with it, later: a click on one of them may be what brought the new list.
        body_->removeWidget(recents_);
        // Deletion waits for the event loop, so the old section is hidden now and its pointers are
        // dropped. Otherwise recentRows() would hand out rows about to be destroyed.
        recents_->hide();
        recents_->deleteLater();
        recents_ = nullptr;
        recentsTitle_ = nullptr;
        rows_.clear();
        --items_;
    }
    if (!openRecent_ || recents.empty()) return;
    recents_ = recentsSection(recents);
    recents_->setParent(content_);
    // Right below the button (or beside it), above the tip.
    body_->addWidget(recents_, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    ++items_;
    // The new section's title has no secondary colour yet. During construction this runs before
    // the tip exists, which updateColors() allows for.
    updateColors();
    if (isVisible()) fit(size());
}

QWidget* ToolWelcome::recentsSection(const std::vector<FilePath>& recents) {
    auto* section = new QWidget;
    section->setMaximumWidth(recentsWidth);
    section->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);

    QFont titleFont = Typography::font(TextStyle::Caption);
    titleFont.setWeight(QFont::DemiBold);
    recentsTitle_ = Typography::label(QStringLiteral("Récents"), TextStyle::Caption, section);
    recentsTitle_->setFont(titleFont);
    layout->addWidget(recentsTitle_);

    // Each row's connection shares ownership of the handler, so the same one serves every list
    // that setRecents() is given.
    const auto open = openRecent_;
    const std::size_t count = std::min(recents.size(), shownRecents);
    for (std::size_t i = 0; i < count; ++i) {
        auto* row = new RecentRow(recents[i], accent_, section);
        // The folder is captured by value because the list is gone once setRecents() returns, long
        // before a click.
        connect(row, &QAbstractButton::clicked, this, [open, folder = recents[i]] { (*open)(folder); });
        layout->addWidget(row);
        rows_.push_back(row);
    }
    return section;
}

QString ToolWelcome::title() const { return title_->text(); }

QString ToolWelcome::message() const { return message_->text(); }

int ToolWelcome::outerMargin() const { return column_->contentsMargins().top(); }

int ToolWelcome::itemSpacing() const { return column_->spacing(); }

void ToolWelcome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit(size());
}

void ToolWelcome::setSpacing(int outer, int between) {
    column_->setContentsMargins(outer, outer, outer, outer);
    column_->setSpacing(between);
    introLayout_->setSpacing(between);
    // Side by side, body_'s spacing is the horizontal gutter between the columns and must not
    // follow the vertical gaps.
    if (!sideBySide_) body_->setSpacing(between);
}

// introWidth counts only side by side; stacked, the message returns to messageWidth and the intro
// to no fixed width.
void ToolWelcome::setSideBySide(bool sideBySide, int introWidth, bool showsBadge) {
    sideBySide_ = sideBySide;
    body_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    body_->setSpacing(sideBySide ? gutter : column_->spacing());
    title_->setWordWrap(sideBySide);
    const int width = sideBySide ? introWidth : messageWidth;
    message_->setFixedWidth(width);
    // A new width breaks the lines elsewhere, so the fixed height has to be measured again.
    message_->setFixedHeight(wrappedHeight(message_, width));
    intro_->setFixedWidth(sideBySide ? introWidth : QWIDGETSIZE_MAX);
    // setFixedWidth() set the minimum to the huge value as well. Clearing it leaves just an
    // unlimited maximum.
    if (!sideBySide) intro_->setMinimumWidth(0);
    if (recents_) recents_->setMaximumWidth(sideBySide ? sideRecentsWidth : recentsWidth);
    badge_->setVisible(showsBadge);
}

void ToolWelcome::fit(const QSize& area) {
    // Five recents and a tip at the window's default size need more height than there is: the
    // blank space gives way first, evenly; then the recents go beside the rest, and the symbol
    // goes when even that is too tall; only what still does not fit scrolls.
    // The tip keeps to the screen's width, on more lines if need be.
    int hint = 0;
    if (hint_) {
        // The width left for the tip's text beside its symbol, inside the tightest margins. It can
        // be negative on a very narrow screen, hence the lower bound of 1 below.
        const int room = area.width() - 2 * tightMargin - hintSymbolSize - hintSymbolGap;
        const int oneLine = hint_->fontMetrics().horizontalAdvance(hint_->text()) + 1;
        const int width = std::max(1, std::min(oneLine, room));
        hint_->setFixedSize(width, wrappedHeight(hint_, width));
        hint = std::max(hintSymbolSize, hint_->height()) + hintTop;
    }
    // Each row is one line over another whatever its width, so this height holds for both
    // arrangements.
    const int recents = recents_ ? recents_->sizeHint().height() : 0;
    const int texts = title_->sizeHint().height() + titleToMessage + wrappedHeight(message_, messageWidth);
    const int content = badgeSize + texts + button_->sizeHint().height() + recents + hint;
    const int gaps = items_ - 1;
    const auto columnHeight = [&](int outer, int between) { return 2 * outer + content + gaps * between; };
    // Stacking stays if it fits at its tightest, and also where there are no recents to move or
    // too little width for two columns. In those last cases the content may still be too tall, and
    // scrolls.
    if (columnHeight(tightMargin, tightSpacing) <= area.height() || !recents_ ||
        area.width() < sideMinimumWidth) {
        setSideBySide(false, 0, true);
        const int excess = columnHeight(margin, spacing) - area.height();
        const int room = 2 * (margin - tightMargin) + gaps * (spacing - tightSpacing);
        // The part of the available slack to give up. With recents and a tip there are 4 gaps, so
        // room is 2 * 24 + 4 * 10 = 88; an excess of 44 gives 0.5, a margin of 28 and gaps of 17.
        // A screen with height to spare clamps to 0, one far too short to 1.
        const double share = std::clamp(double(excess) / room, 0.0, 1.0);
        // Rounding the reductions up makes them cover the excess; rounding down could leave the
        // content a few pixels too tall and make it scroll.
        setSpacing(margin - int(std::ceil(share * (margin - tightMargin))),
                   spacing - int(std::ceil(share * (spacing - tightSpacing))));
        return;
    }
    const int inner = area.width() - 2 * tightMargin;
    // The recents take 9/20 of the width left by the gutter, up to 300. At a width of 420, inner
    // is 388, so they get 162 and the intro 198; at 800 both reach their limits, 300 and 380.
    const int recentsWidthShown = std::min(sideRecentsWidth, (inner - gutter) * 9 / 20);
    const int introWidth = std::min(messageWidth, inner - gutter - recentsWidthShown);
    const int introTexts =
        wrappedHeight(title_, introWidth) + titleToMessage + wrappedHeight(message_, introWidth);
    const int intro = introTexts + tightSpacing + button_->sizeHint().height();
    const auto sideHeight = [&](int introHeight) {
        // The columns share one row, so only the taller counts; the tip stays below both.
        return 2 * tightMargin + std::max(introHeight, recents) + (hintRow_ ? tightSpacing + hint : 0);
    };
    setSpacing(tightMargin, tightSpacing);
    // The symbol is kept only if the intro still fits with it and one more gap. Without it,
    // whatever is too tall scrolls.
    setSideBySide(true, introWidth, sideHeight(badgeSize + tightSpacing + intro) <= area.height());
}

void ToolWelcome::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The rows need nothing here, since they read the palette each time they paint.
    if (event->type() == QEvent::PaletteChange) updateColors();
}

void ToolWelcome::updateColors() {
    const qreal ratio = devicePixelRatioF();
    // The symbol is a finished bitmap, so it must be drawn again for a new ratio or colour.
    badge_->setPixmap(badge(icon_, accent_, ratio));
    Typography::setTextColor(message_, Colors::secondary(palette()));
    if (recentsTitle_) Typography::setTextColor(recentsTitle_, Colors::secondary(palette()));
    if (hint_) {
        const QColor tertiary = Colors::named(NamedColor::TertiaryLabel, palette());
        Typography::setTextColor(hint_, tertiary);
        hintSymbol_->setPixmap(SymbolIcon::pixmap("lightbulb", hintSymbolSize, tertiary, ratio));
    }
}

}  // namespace quillmere
