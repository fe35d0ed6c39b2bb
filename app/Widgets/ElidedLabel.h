#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace quillmere {

// Plain text on at most a given number of lines, shortened at its end with "…" where it does not
// fit: a status message cut after its second line, a count shortened in a narrow toolbar. Markup is
// never interpreted. The text colour is the palette's WindowText. Screen readers get the whole
// text as the label's name.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);

    void setMaximumLines(int lines);

    void setAlignment(Qt::Alignment alignment);

    // The lines as drawn at `width`, shortened ones included.
    QStringList lines(int width) const;
    QStringList displayedLines() const { return lines(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maximumLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    int maximumLines_ = 1;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace quillmere
