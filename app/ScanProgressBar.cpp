/*
 * Draws the progress of a scan as a bar with the counts and the percentage under it. The
 * constructor builds the widgets and then goes through setProgress(), the same path as later
 * updates. The static functions turn numbers into text without touching the widget, and the bar
 * and the percentage both start from the bounded fraction.
 */
#include "app/ScanProgressBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/Style/Colors.h"
#include "app/Style/Typography.h"

namespace quillmere {

namespace {

constexpr int sideMargin = 16;
constexpr int verticalMargin = 6;
constexpr int spacing = 4;
// Finer than whole percents, so the bar moves between them: 0.1234 gives step 1234 while the text
// still reads 12 %.
constexpr int barSteps = 10000;
constexpr int barHeight = 6;

QString defaultCaption() { return QStringLiteral("Analyse en cours…"); }

}  // namespace

ScanProgressBar::ScanProgressBar(double fraction, int64_t completed, int64_t total, QWidget* parent)
    : QWidget(parent), caption_(defaultCaption()) {
    bar_ = new QProgressBar(this);
    bar_->setRange(0, barSteps);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(barHeight);

    // Digits of equal width keep the labels from shifting as the counts run.
    const QFont caption = Typography::monospacedDigits(Typography::font(TextStyle::Caption));
    status_ = Typography::label(QString(), TextStyle::Caption, this);
    status_->setFont(caption);
    percent_ = Typography::label(QString(), TextStyle::Caption, this);
    percent_->setFont(caption);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(status_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(percent_, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    layout->setSpacing(spacing);
    layout->addWidget(bar_);
    layout->addLayout(row);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    applyColors();
    // Comes last because it writes to the bar and both labels.
    setProgress(fraction, completed, total);
}

void ScanProgressBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The label colours are computed from the palette, so a theme change has to set them again.
    if (event->type() == QEvent::PaletteChange) applyColors();
}

void ScanProgressBar::applyColors() {
    const QColor secondary = Colors::secondary(palette());
    Typography::setTextColor(status_, secondary);
    Typography::setTextColor(percent_, secondary);
}

void ScanProgressBar::setProgress(double fraction, int64_t completed, int64_t total) {
    // Kept as given, so fraction() can return a value outside 0 to 1 that the bar never draws.
    fraction_ = fraction;
    completed_ = completed;
    total_ = total;
    {
        // QProgressBar repaints at once when its value moves, which paints everything waiting in
        // the window (a table just refilled, say) in the middle of a sync, and again after it.
        // Asked with updates off, it is drawn with the rest at the next paint.
        const int value = int(std::lround(boundedFraction(fraction) * barSteps));
        // An unchanged value skips the switch as well, since turning updates back on asks for a
        // repaint by itself.
        if (value != bar_->value()) {
            bar_->setUpdatesEnabled(false);
            bar_->setValue(value);
            bar_->setUpdatesEnabled(true);
        }
    }
    status_->setText(statusText(caption_, completed, total));
    percent_->setText(percentText(fraction));
}

void ScanProgressBar::setCaption(const QString& caption) {
    caption_ = caption;
    // Reuses the last counts, so the caption can change between two progress steps.
    status_->setText(statusText(caption_, completed_, total_));
}

QString ScanProgressBar::statusText() const { return status_->text(); }

QString ScanProgressBar::percentText() const { return percent_->text(); }

double ScanProgressBar::boundedFraction(double fraction) {
    // Has to come before the clamp, which would let NaN through, and rounding NaN to an integer
    // has no defined result.
    if (std::isnan(fraction)) return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

int ScanProgressBar::percent(double fraction) {
    double value = boundedFraction(fraction) * 100;
    // 29 of 100 gives 0.29, and 0.29 × 100 is 28.999999999999996 in binary: a product that
    // misses a whole number by rounding noise alone counts as that number before cutting.
    const double nearest = std::round(value);
    // 0.996 gives 99.6, which is 0.4 away from 100, so it stays and is cut to 99: the text does
    // not claim completion early.
    if (std::abs(value - nearest) < 1e-9) value = nearest;
    return int(std::trunc(value));
}

QString ScanProgressBar::percentText(double fraction) {
    return QString::number(percent(fraction)) + QStringLiteral(" %");
}

QString ScanProgressBar::statusText(int64_t completed, int64_t total) {
    return statusText(defaultCaption(), completed, total);
}

QString ScanProgressBar::statusText(const QString& caption, int64_t completed, int64_t total) {
    return caption + QLatin1Char(' ') + QString::number(completed) + QLatin1Char('/') +
           QString::number(total);
}

}  // namespace quillmere
