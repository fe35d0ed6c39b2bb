#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace quillmere {

// The empty state of an area: a large symbol, a title and a description, centred. Used where
// nothing can be shown (no tool selected, an error, a search that found nothing).
class ContentUnavailableView : public QWidget {
    Q_OBJECT
public:
    ContentUnavailableView(const QString& symbol, const QString& title, const QString& description,
                           QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    QString title() const;
    QString description() const;
    // An error screen shows each new message in place.
    void setDescription(const QString& description);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateColors();

    QString symbol_;
    QLabel* image_;
    QLabel* title_;
    QLabel* description_;
};

}  // namespace quillmere
