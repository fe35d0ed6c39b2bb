#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QLineEdit;

namespace quillmere {

class ToolPage;

// The strip along the top of a column: a title on the left and, for the detail column, the
// selected tool's search field on the right. Its bottom hairline lines up across the window.
class HeaderStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 52;

    explicit HeaderStrip(QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

    // Follows the page's title, prompt and search text; the field's edits go to the page. With no
    // page the strip shows `fallbackTitle` and no search field.
    void showPage(ToolPage* page, const QString& fallbackTitle);

    QLineEdit* searchField() const { return search_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSearch();
    void updateColors();

    QLabel* title_;
    QLineEdit* search_;
    QAction* searchIcon_;
    QPointer<ToolPage> page_;
    QString fallbackTitle_;
    std::vector<QMetaObject::Connection> pageConnections_;
};

}  // namespace quillmere
