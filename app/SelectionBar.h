#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace quillmere {

class ElidedLabel;
class LinkButton;
class ProminentButton;

// The bar above a checkable list. With nothing ticked it invites the user to tick and offers
// "Tout sélectionner"; with something ticked it shows how many items and bytes are ticked and
// offers "Tout désélectionner". The red trash button is always there, enabled only with a tick.
// The bar never touches the ticks: each control runs its action once per click and the view does
// the rest, then hands the bar its new count.
class SelectionBar : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    SelectionBar(int64_t selectedCount, int64_t selectedSize, Action onSelectAll, Action onClear,
                 Action onDelete, QWidget* parent = nullptr);

    // The words of the bar: its invitation and its two links.
    struct Texts {
        QString prompt = QStringLiteral("Cochez les éléments à supprimer");
        QString selectAll = QStringLiteral("Tout sélectionner");
        QString clear = QStringLiteral("Tout désélectionner");
    };
    // For a list of other things than items (the duplicate finder's copies).
    void setTexts(Texts texts);

    void setSelection(int64_t selectedCount, int64_t selectedSize);
    // While a deletion runs the trash button stays disabled, whatever is ticked.
    void setDeleteAllowed(bool allowed);
    int64_t selectedCount() const { return count_; }
    int64_t selectedSize() const { return size_; }

    // "3 sélectionnés · 1,2 Mo".
    static QString countText(int64_t selectedCount, int64_t selectedSize);

    // The parts, for the views' tests.
    const QString& symbolName() const { return symbolName_; }
    QString text() const;
    LinkButton* selectAllButton() const { return selectAll_; }
    LinkButton* clearButton() const { return clear_; }
    ProminentButton* trashButton() const { return trash_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void fitText();

    Texts texts_;
    int64_t count_ = 0;
    int64_t size_ = 0;
    bool deleteAllowed_ = true;
    QString symbolName_;
    QLabel* symbol_;
    ElidedLabel* text_;  // gives way first in a narrow window
    LinkButton* selectAll_;
    LinkButton* clear_;
    ProminentButton* trash_;
};

}  // namespace quillmere
