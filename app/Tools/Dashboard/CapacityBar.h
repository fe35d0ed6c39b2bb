#pragma once

#include <QWidget>

namespace quillmere {

// A volume's capacity as a bar 8 pixels high over the width it is given: a pale capsule track and,
// over it, an accent capsule for the used share, never narrower than 2 pixels so an empty volume
// still shows a sliver.
class CapacityBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 8;
    static constexpr double minimumFill = 2;

    explicit CapacityBar(double usedFraction = 0, QWidget* parent = nullptr);

    void setUsedFraction(double fraction);
    double usedFraction() const { return usedFraction_; }

    // The width of the used capsule for a track `width` wide.
    static double fillWidth(double usedFraction, double width);

    QSize sizeHint() const override { return {120, barHeight}; }
    QSize minimumSizeHint() const override { return {40, barHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double usedFraction_ = 0;
};

}  // namespace quillmere
