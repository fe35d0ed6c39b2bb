#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace quillmere {

class Spinner;

// What a folder tool shows while its scan runs and nothing has arrived yet: a spinner above a
// short message ("Analyse en cours…"), centred in all the space offered.
class ScanningView : public QWidget {
    Q_OBJECT
public:
    explicit ScanningView(const QString& message, QWidget* parent = nullptr);

    QString message() const;
    Spinner* spinner() const { return spinner_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    Spinner* spinner_;
    QLabel* message_;
};

}  // namespace quillmere
