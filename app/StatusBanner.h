#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quillmere {

class ElidedLabel;
class LinkButton;

// The one-line report of the last deletion or restore above a list: an info symbol, the message on
// at most two lines and, while the last move to the Trash can be undone, an "Annuler" link. It has
// no close button; the view shows it as long as its model holds a message.
class StatusBanner : public QWidget {
    Q_OBJECT
public:
    using Undo = std::function<void()>;

    explicit StatusBanner(const QString& message = QString(), Undo onUndo = {}, QWidget* parent = nullptr);

    QString message() const;
    // Without an action the banner has no "Annuler" link.
    void setMessage(const QString& message, Undo onUndo = {});
    // A count that moves while a batch runs: shown as a message without "Annuler", but announced to
    // screen readers only when it first shows, not at each new count.
    void showProgress(const QString& text);
    bool offersUndo() const { return static_cast<bool>(onUndo_); }

    ElidedLabel* messageLabel() const { return message_; }
    LinkButton* undoButton() const { return undo_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void display(const QString& text, Undo onUndo);
    void announce();
    void updateColors();
    void keepHeightWithoutUndo();

    QLabel* symbol_ = nullptr;
    ElidedLabel* message_ = nullptr;
    LinkButton* undo_ = nullptr;
    Undo onUndo_;
    bool showsProgress_ = false;
};

}  // namespace quillmere
