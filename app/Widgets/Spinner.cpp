/*
 * Draws a ring of fading spokes that a timer turns. The timer runs from the show event to the hide
 * event, so a hidden spinner causes no repaints. Each tick moves step_ on by one and repaints;
 * step_ is kept while hidden, so turning resumes where it stopped.
 */
#include "app/Widgets/Spinner.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace quillmere {

namespace {
constexpr int spokes = 12;
}

Spinner::Spinner(Size size, QWidget* parent) : QWidget(parent), size_(size), timer_(new QTimer(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Twelve steps of 80 ms make a full turn in 960 ms.
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokes;
        update();
    });
}

QSize Spinner::sizeHint() const { return {side(), side()}; }

bool Spinner::isSpinning() const { return timer_->isActive(); }

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal outer = s / 2.0;
    const qreal inner = outer * 0.5;
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(std::max(1.5, s / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade out.
        const int age = (step_ - i + spokes) % spokes;
        QColor color = pen.color();
        // Opacity runs from 1.0 at age 0 down to 0.25 at age 11.
        color.setAlphaF(float(1.0 - 0.75 * age / (spokes - 1)));
        QPen spoke = pen;
        spoke.setColor(color);
        painter.setPen(spoke);
        // Spoke 0 points up, and as y grows downwards the following ones go clockwise.
        const qreal angle = 2 * M_PI * i / spokes - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Half the pen's width is taken off so the round cap ends at the outer radius.
        painter.drawLine(centre + direction * inner, centre + direction * (outer - pen.widthF() / 2));
    }
}

}  // namespace quillmere
