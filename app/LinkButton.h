#pragma once

#include <QAbstractButton>

namespace quillmere {

// A button drawn as a link: its text alone, in the accent colour, underlined under the pointer.
// For the secondary actions of a bar ("Tout sélectionner", "Annuler").
class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

}  // namespace quillmere
