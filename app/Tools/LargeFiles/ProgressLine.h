#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace quillmere {

class Spinner;

// The line under a list tool's toolbar while its scan runs: a small spinner and a caption in the
// secondary colour with digits of one width ("Analyse en cours… 1204 fichiers examinés").
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit ProgressLine(const QString& text = QString(), QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    Spinner* spinner() const { return spinner_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    Spinner* spinner_;
    QLabel* text_;
};

}  // namespace quillmere
