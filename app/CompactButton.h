#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

namespace quillmere {

// A toolbar button that can show its symbol alone, for a window too narrow for the whole row. The
// text stays its accessible name, and its tooltip when it has no help text of its own.
class CompactButton : public QPushButton {
    Q_OBJECT
public:
    CompactButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    const QString& fullText() const { return fullText_; }
    bool isCompact() const { return compact_; }
    void setCompact(bool compact);
    // The width with its text, compact or not.
    int fullWidth() const { return fullHint_.width(); }

    QSize sizeHint() const override { return compact_ ? compactHint_ : fullHint_; }
    // Never more than the symbol alone, so the window can always be made narrow.
    QSize minimumSizeHint() const override { return compactHint_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void measure();

    QString fullText_;
    QString helpText_;
    bool compact_ = false;
    QSize fullHint_;
    QSize compactHint_;
};

}  // namespace quillmere
