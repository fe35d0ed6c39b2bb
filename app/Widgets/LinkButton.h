#pragma once

#include <QAbstractButton>

namespace quillmere {

// A button drawn as a link: its text alone, in the accent colour, underlined under the pointer.
// For the secondary actions of a bar ("Tout sélectionner", "Annuler"). In a row too narrow for
// it, a long text is shortened with "…" (the full text stays its accessible name and tooltip)
// rather than cut.
class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text as drawn at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace quillmere
