#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

namespace quillmere {

// A button of a toolbar: its symbol, a gap of 6 points, its text. In a row too narrow for every
// text (ToolbarLayout decides) it shows its symbol alone, and its whole text again once there is
// room. The whole text stays its accessible name, and its tooltip when it has no help text of its
// own. A menu set on it opens under it, with the style's arrow after the text.
class ToolbarButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int symbolGap = 6;
    // Between the text and the arrow of a menu.
    static constexpr int menuArrowGap = 4;

    ToolbarButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    // The whole text; text() is what the button shows (nothing while compact).
    const QString& fullText() const { return fullText_; }
    void setFullText(const QString& text);

    bool isCompact() const { return compact_; }
    void setCompact(bool compact);
    // The widths with the whole text and with the symbol alone, whichever shows.
    int fullWidth() const { return sizeFor(fullText_).width(); }
    int compactWidth() const { return sizeFor(QString()).width(); }

    QSize sizeHint() const override;
    // The symbol alone, so the window can always be made narrow.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The button's size around `text` with its symbol (and its menu's arrow).
    QSize sizeFor(const QString& text) const;

    QString fullText_;
    QString helpText_;
    bool compact_ = false;
};

}  // namespace quillmere
