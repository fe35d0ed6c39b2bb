#pragma once

#include <QColor>
#include <QMargins>
#include <QPushButton>

namespace quillmere {

// A filled button for the main action of an area: rounded, in a tint (the accent, or red for the
// trash), with white text and symbol. Dimmed when disabled.
class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    enum class Size { regular, large };

    // `tint` left invalid follows the palette's accent.
    ProminentButton(const QString& symbol, const QString& text, const QColor& tint = {},
                    QWidget* parent = nullptr);

    void setTint(const QColor& tint);
    QColor tint() const;
    void setControlSize(Size size);
    // Space between the frame and the content, on top of the control size's own.
    void setContentPadding(const QMargins& padding);
    const QString& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int iconSize() const;

    QString symbol_;
    QColor tint_;
    Size size_ = Size::regular;
    QMargins padding_{8, 0, 8, 0};
};

}  // namespace quillmere
