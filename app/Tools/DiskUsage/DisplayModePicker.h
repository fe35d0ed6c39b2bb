#pragma once

#include <QWidget>

class QButtonGroup;
class QToolButton;

namespace quillmere {

// "Affichage": two joined segments, the table symbol and the treemap symbol, exactly one of them
// on. A click on a segment reports the choice (also the segment already on), and so does a screen
// reader's press or toggle action; setTreemap() shows the model's choice without reporting
// anything.
class DisplayModePicker : public QWidget {
    Q_OBJECT
public:
    explicit DisplayModePicker(QWidget* parent = nullptr);

    bool isTreemap() const;
    void setTreemap(bool treemap);

    QToolButton* tableSegment() const { return table_; }
    QToolButton* treemapSegment() const { return treemap_; }

signals:
    void chosen(bool treemap);

private:
    void wire(QToolButton* segment, bool treemap);

    bool showingChoice_ = false;  // setTreemap() at work: nothing to report
    bool wasOn_ = false;          // the pressed segment was on already
    QButtonGroup* group_;
    QToolButton* table_;
    QToolButton* treemap_;
};

}  // namespace quillmere
