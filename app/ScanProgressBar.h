#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QProgressBar;

namespace quillmere {

// The progress of a folder listing: a bar filled to `fraction`, and under it
// "Analyse en cours… 3/6" on the left and "50 %" on the right. The folder searches put their own
// caption before the counts ("Mesure des tailles… 3/6").
class ScanProgressBar : public QWidget {
    Q_OBJECT
public:
    ScanProgressBar(double fraction, int64_t completed, int64_t total, QWidget* parent = nullptr);

    void setProgress(double fraction, int64_t completed, int64_t total);
    // The words before the counts; "Analyse en cours…" unless set.
    void setCaption(const QString& caption);

    double fraction() const { return fraction_; }
    QProgressBar* bar() const { return bar_; }
    QString statusText() const;
    QString percentText() const;

    // The fraction drawn: within 0 to 1, and 0 for NaN.
    static double boundedFraction(double fraction);
    // The fraction as a whole percentage, cut toward zero (0.999 gives 99), from the bounded fraction.
    static int percent(double fraction);
    static QString percentText(double fraction);
    static QString statusText(int64_t completed, int64_t total);
    static QString statusText(const QString& caption, int64_t completed, int64_t total);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    double fraction_ = 0;
    int64_t completed_ = 0;
    int64_t total_ = 0;
    QString caption_;
    QProgressBar* bar_;
    QLabel* status_;
    QLabel* percent_;
};

}  // namespace quillmere
