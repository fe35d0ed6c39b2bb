#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;

namespace quillmere {

class ScanProgressBar;
class Spinner;

// The progress row of the searches for folders by name (node_modules, build caches, Git
// repositories), in two forms. While the search still looks for folders: a small spinner and
// "Recherche… 12 node_modules trouvés", with the tool's own noun. Once it measures them: a bar
// of the fraction measured, "Mesure des tailles… 3/12" and the percentage cut toward zero.
//
//     progress_ = new FolderSearchProgress(QStringLiteral("dépôts"));
//     progress_->setProgress(model.isDiscovering(), model.scanTotal(), model.scanCompleted(),
//                            model.scanFraction());
class FolderSearchProgress : public QWidget {
    Q_OBJECT
public:
    explicit FolderSearchProgress(QString foundNoun, QWidget* parent = nullptr);

    // `found`: folders found so far (discovery) or to measure (sizing); `sized`: measured so far.
    void setProgress(bool isDiscovering, int64_t found, int64_t sized, double fraction);

    bool isDiscovering() const { return isDiscovering_; }

    // "Recherche… 12 dépôts trouvés".
    static QString discoveryText(const QString& foundNoun, int64_t found);
    static QString sizingCaption() { return QStringLiteral("Mesure des tailles…"); }

    // The parts, for the views' tests.
    QWidget* discoveryForm() const { return discovery_; }
    Spinner* spinner() const { return spinner_; }
    QString discoveryText() const;
    ScanProgressBar* sizingForm() const { return sizing_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QString foundNoun_;
    bool isDiscovering_ = true;
    QWidget* discovery_;
    Spinner* spinner_;
    QLabel* found_;
    ScanProgressBar* sizing_;
};

}  // namespace quillmere
