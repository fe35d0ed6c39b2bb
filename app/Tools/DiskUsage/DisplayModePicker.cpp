#include "app/Tools/DiskUsage/DisplayModePicker.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QToolButton>

#include "app/Style/Colors.h"

#include "app/Style/SymbolIcon.h"

namespace quillmere {

namespace {

// One half of the control, drawn by us so that the segment that is on reads as on in every palette:
// filled with the accent, its symbol in the highlighted-text colour; the other one a plain button
// face. The two halves share one rounded outline.
class Segment final : public QToolButton {
public:
    Segment(const char* symbol, const QString& accessibleName, bool leading, QWidget* parent)
        : QToolButton(parent), symbol_(QString::fromLatin1(symbol)), leading_(leading) {
        setIcon(SymbolIcon::icon(symbol));
        setCheckable(true);
        setAutoRaise(false);
        setAccessibleName(accessibleName);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setAttribute(Qt::WA_Hover);
    }

    // As tall as the push buttons beside it.
    QSize sizeHint() const override {
        QStyleOptionButton option;
        option.initFrom(this);
        option.iconSize = QSize(16, 16);
        option.icon = icon();
        const QSize button = style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(16, 16), this);
        return {34, button.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colors = palette();
        const QRectF outer = QRectF(rect()).adjusted(leading_ ? 0.5 : 0, 0.5, leading_ ? 0 : -0.5, -0.5);
        // Rounded on the outer side only: the two segments meet on a straight edge.
        QPainterPath shape;
        constexpr qreal radius = 5;
        shape.addRoundedRect(outer.adjusted(leading_ ? 0 : -radius, 0, leading_ ? radius : 0, 0), radius,
                             radius);
        painter.setClipRect(rect());
        QColor face = isChecked() ? Colors::accent(colors) : colors.color(QPalette::Button);
        if (!isChecked() && (underMouse() || isDown())) face = face.darker(isDown() ? 115 : 106);
        painter.fillPath(shape, face);
        painter.setPen(QPen(Colors::named(NamedColor::SecondaryLabel, colors), 1));
        painter.drawPath(shape);
        const QColor ink = isChecked() ? colors.color(QPalette::Active, QPalette::HighlightedText)
                                       : colors.color(QPalette::ButtonText);
        constexpr int symbolSize = 16;
        painter.drawPixmap(QPoint((width() - symbolSize) / 2, (height() - symbolSize) / 2),
                           SymbolIcon::pixmap(symbol_, symbolSize, ink, devicePixelRatioF()));
        if (hasFocus()) {
            painter.setPen(QPen(isChecked() ? ink : Colors::accent(colors), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 3, 3);
        }
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
        return QToolButton::event(event);
    }

private:
    QString symbol_;
    bool leading_;
};

}  // namespace

DisplayModePicker::DisplayModePicker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("displayModePicker"));
    setAccessibleName(QStringLiteral("Affichage"));
    setToolTip(QStringLiteral("Basculer entre tableau et treemap"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    table_ = new Segment("tablecells", QStringLiteral("Tableau"), true, this);
    table_->setObjectName(QStringLiteral("tableSegment"));
    treemap_ = new Segment("rectangle.3.group", QStringLiteral("Treemap"), false, this);
    treemap_->setObjectName(QStringLiteral("treemapSegment"));
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    group_->addButton(table_);
    group_->addButton(treemap_);
    table_->setChecked(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_);
    layout->addWidget(treemap_);

    wire(table_, false);
    wire(treemap_, true);
}

// A segment turned on reports its choice, however it was turned on (a click, a key, a screen
// reader's toggle action); a click on the segment already on reports it again.
void DisplayModePicker::wire(QToolButton* segment, bool treemap) {
    connect(segment, &QToolButton::pressed, this, [this, segment] { wasOn_ = segment->isChecked(); });
    connect(segment, &QToolButton::toggled, this, [this, treemap](bool on) {
        if (on && !showingChoice_) emit chosen(treemap);
    });
    connect(segment, &QToolButton::clicked, this, [this, treemap] {
        if (wasOn_) emit chosen(treemap);
        wasOn_ = false;
    });
}

bool DisplayModePicker::isTreemap() const { return treemap_->isChecked(); }

void DisplayModePicker::setTreemap(bool treemap) {
    showingChoice_ = true;
    (treemap ? treemap_ : table_)->setChecked(true);
    showingChoice_ = false;
}

}  // namespace quillmere
