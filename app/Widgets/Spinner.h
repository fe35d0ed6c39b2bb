#pragma once

#include <QWidget>

class QTimer;

namespace quillmere {

// An indeterminate activity indicator: a ring of spokes turning while it is shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    enum class Size { small, regular };

    explicit Spinner(Size size = Size::regular, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int side() const { return size_ == Size::small ? 16 : 32; }

    Size size_;
    QTimer* timer_;
    int step_ = 0;
};

}  // namespace quillmere
