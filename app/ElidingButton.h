#pragma once

#include <QPushButton>
#include <QString>

namespace quillmere {

// A toolbar button that gives way when its row runs short of room: its text is shortened with
// "…", down to the symbol alone, and comes back whole once there is room again. It asks for the
// room of its whole text, and the whole text stays its accessible name.
class ElidingButton : public QPushButton {
    Q_OBJECT
public:
    ElidingButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    // The whole text; text() is what the button shows at its current width.
    const QString& fullText() const { return fullText_; }
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The button's size around `text` with its symbol.
    QSize sizeFor(const QString& text) const;
    void fitText();

    QString fullText_;
};

}  // namespace quillmere
