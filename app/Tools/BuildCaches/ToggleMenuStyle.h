#pragma once

#include <QProxyStyle>

namespace quillmere {

// The style of a menu of toggles that also carry a symbol (the ecosystem menu): a ticked item
// shows a check mark, as desktop menus do, followed by its symbol and its label; left alone, the
// widget style would draw the symbol in place of the check and mark a ticked item only by a faint
// frame around it. Items without a symbol or without a tick are drawn by the underlying style.
class ToggleMenuStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Over the application's style, whichever it is when drawing.
    ToggleMenuStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

    // Room between the check's column and the symbol, and between the symbol and the label.
    static constexpr int gap = 6;
};

}  // namespace quillmere
