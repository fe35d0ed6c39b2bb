#include "app/ToolWelcome.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/Colors.h"
#include "app/DisplayText.h"
#include "app/ProminentButton.h"
#include "app/SymbolIcon.h"
#include "app/Typography.h"

namespace quillmere {

namespace {

constexpr int badgeSize = 104;
constexpr int badgeSymbolSize = 44;
constexpr int messageWidth = 380;
constexpr int recentsWidth = 360;
constexpr int rowSymbolSize = 16;
constexpr QMargins rowPadding{10, 6, 10, 6};
constexpr int rowSpacing = 8;
constexpr int margin = 40;
constexpr int tightMargin = 16;
constexpr int spacing = 22;
constexpr int tightSpacing = 12;

QPixmap badge(const QString& icon, const QColor& accent, qreal ratio) {
    QPixmap result(QSize(badgeSize, badgeSize) * ratio);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = accent;
    fill.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, badgeSize, badgeSize));
    const int offset = (badgeSize - badgeSymbolSize) / 2;
    painter.drawPixmap(offset, offset, SymbolIcon::pixmap(icon, badgeSymbolSize, accent, ratio));
    return result;
}

QFont nameFont() {
    QFont font = Typography::font(TextStyle::Body);
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

ToolWelcome::RecentRow::RecentRow(FilePath folder, const QColor& accent, QWidget* parent)
    : QAbstractButton(parent), folder_(std::move(folder)), accent_(accent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(DisplayText::toolTip(DisplayText::of(folder_)));
}

QString ToolWelcome::RecentRow::name() const { return DisplayText::of(folder_.lastComponent()); }

QString ToolWelcome::RecentRow::parentPath() const { return DisplayText::of(folder_.parent()); }

QSize ToolWelcome::RecentRow::sizeHint() const {
    const QFontMetrics name(nameFont());
    const QFontMetrics caption(Typography::font(TextStyle::Caption));
    return {recentsWidth, rowPadding.top() + name.height() + 1 + caption.height() + rowPadding.bottom()};
}

QSize ToolWelcome::RecentRow::minimumSizeHint() const { return {120, sizeHint().height()}; }

QRect ToolWelcome::RecentRow::parentPathRect() const {
    const QFontMetrics name(nameFont());
    const QFontMetrics caption(Typography::font(TextStyle::Caption));
    const int left = rowPadding.left() + rowSymbolSize + rowSpacing;
    const int top = (height() - (name.height() + 1 + caption.height())) / 2 + name.height() + 1;
    return {left, top, width() - left - rowPadding.right(), caption.height()};
}

QString ToolWelcome::RecentRow::shownParentPath() const {
    const QFontMetrics caption(Typography::font(TextStyle::Caption));
    QString text = parentPath();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return caption.elidedText(text, Qt::ElideMiddle, parentPathRect().width());
}

bool ToolWelcome::RecentRow::event(QEvent* event) {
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
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);

    message_ = Typography::label(message, TextStyle::Body, content);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // Its lines at its one width decide its height, so no layout can squeeze it.
    message_->setFixedWidth(messageWidth);
    message_->setFixedHeight(message_->heightForWidth(messageWidth));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(title_);
    texts->addWidget(message_, 0, Qt::AlignHCenter);

    button_ = new ProminentButton(QStringLiteral("folder.badge.plus"),
                                  Typography::escapedMnemonic(actionTitle), accent, content);
    button_->setControlSize(ProminentButton::Size::large);
    button_->setContentPadding({10, 4, 10, 4});
    connect(button_, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });

    auto* column = new QVBoxLayout(content);
    column_ = column;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(spacing);
    column->addStretch(1);
    column->addWidget(badge_, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    column->addWidget(button_, 0, Qt::AlignHCenter);
    items_ = 3;

    if (onOpenRecent)
        openRecent_ = std::make_shared<std::function<void(const FilePath&)>>(std::move(onOpenRecent));
    content_ = content;
    setRecents(std::move(recents));

    if (hint) {
        hintRow_ = new QWidget(content);
        auto* row = new QHBoxLayout(hintRow_);
        row->setContentsMargins(0, 4, 0, 0);
        row->setSpacing(6);
        hintSymbol_ = new QLabel(hintRow_);
        hintSymbol_->setFixedSize(14, 14);
        hint_ = Typography::label(*hint, TextStyle::Callout, hintRow_);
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
        delete recents_;  // its rows with it
        recents_ = nullptr;
        recentsTitle_ = nullptr;
        rows_.clear();
        --items_;
    }
    if (!openRecent_ || recents.empty()) return;
    recents_ = recentsSection(recents);
    recents_->setParent(content_);
    // Right below the button, above the tip.
    column_->insertWidget(column_->indexOf(button_) + 1, recents_, 0, Qt::AlignHCenter);
    ++items_;
    updateColors();
    if (isVisible()) fitToHeight(height());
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

    const auto open = openRecent_;
    const std::size_t count = std::min(recents.size(), shownRecents);
    for (std::size_t i = 0; i < count; ++i) {
        auto* row = new RecentRow(recents[i], accent_, section);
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
    fitToHeight(height());
}

void ToolWelcome::fitToHeight(int available) {
    // Five recents and a tip at the window's default size need a little more than the height
    // there is: the blank space gives way first, evenly, and only what still does not fit scrolls.
    const int gaps = items_ - 1;
    const int content = column_->minimumSize().height() - 2 * outerMargin() - gaps * itemSpacing();
    const int excess = content + 2 * margin + gaps * spacing - available;
    const int room = 2 * (margin - tightMargin) + gaps * (spacing - tightSpacing);
    const double share = std::clamp(double(excess) / room, 0.0, 1.0);
    const int newMargin = margin - int(std::ceil(share * (margin - tightMargin)));
    const int newSpacing = spacing - int(std::ceil(share * (spacing - tightSpacing)));
    if (newMargin == outerMargin() && newSpacing == itemSpacing()) return;
    column_->setContentsMargins(newMargin, newMargin, newMargin, newMargin);
    column_->setSpacing(newSpacing);
}

void ToolWelcome::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateColors();
}

void ToolWelcome::updateColors() {
    const qreal ratio = devicePixelRatioF();
    badge_->setPixmap(badge(icon_, accent_, ratio));
    Typography::setTextColor(message_, Colors::secondary(palette()));
    if (recentsTitle_) Typography::setTextColor(recentsTitle_, Colors::secondary(palette()));
    if (hint_) {
        const QColor tertiary = Colors::named(NamedColor::TertiaryLabel, palette());
        Typography::setTextColor(hint_, tertiary);
        hintSymbol_->setPixmap(SymbolIcon::pixmap("lightbulb", 14, tertiary, ratio));
    }
}

}  // namespace quillmere
