#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/Shell/ToolPage.h"
#include "core/FolderSummary.h"
#include "core/VolumeUsage.h"

class QBoxLayout;
class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmere {

class ContentUnavailableView;
class ElidedLabel;
class DashboardViewModel;
class RingChart;
class Spinner;
class ToolbarButton;

// The Dashboard's screen: a header row with "Actualiser", then one scrolling page holding the disk
// overview (the home volume's ring, its used, free and total space, a bar per other volume) and,
// under a divider, the breakdown by kind of file of a folder the user picks. The capacities are
// read again each time the screen is shown. Changes nothing on disk.
class DashboardView : public ToolPage {
    Q_OBJECT
public:
    explicit DashboardView(DashboardViewModel& model, QWidget* parent = nullptr);

    DashboardViewModel& model() const { return model_; }

    // "%lld % utilisé": the used share in whole percent, cut toward zero; 0 for a total below 1.
    static int usedPercent(const VolumeUsage& volume);
    // A legend row's "%lld %": the fraction in whole percent, cut toward zero.
    static int sharePercent(double fraction);

protected:
    void sync() override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makeMainVolumeBlock();
    QWidget* makeOtherVolumes();
    QWidget* makeAnalysisSection();
    QFrame* makeDivider(QWidget* parent, int width = 0);
    QWidget* makeStatRow(QWidget* parent, const QString& name, const QString& label, QLabel*& dot,
                         QLabel*& value);
    QWidget* makeVolumeRow(const VolumeUsage& volume);
    QWidget* makeLegendRow(const CategorySize& category);

    void syncOverview();
    void syncOtherVolumes();
    void syncAnalysis();
    void syncBreakdown();
    void applyColors();
    void chooseFolder();
    void arrangeForWidth(int pageWidth);

    DashboardViewModel& model_;

    ToolbarButton* refreshButton_;
    QLabel* toolbarSymbol_;
    QScrollArea* scroll_;
    std::vector<QFrame*> dividers_;

    ContentUnavailableView* unreadable_;
    QWidget* mainVolumeBlock_;
    RingChart* usageRing_;
    QLabel* centreFree_;
    QLabel* centreCaption_;
    QLabel* centrePercent_;
    QBoxLayout* mainVolumeLayout_;
    ElidedLabel* volumeName_;
    QLabel* usedDot_;
    QLabel* usedValue_;
    QLabel* freeDot_;
    QLabel* freeValue_;
    QLabel* totalDot_;
    QLabel* totalValue_;
    std::vector<QLabel*> statLabels_;

    QWidget* otherVolumes_;
    QVBoxLayout* otherVolumeRows_;
    // What the rows show; stale after a palette change, which rebuilds them in the new colours.
    std::vector<VolumeUsage> shownOtherVolumes_;
    bool volumeRowsStale_ = true;

    int pageWidth_ = 0;  // the scroll page's width inside its padding

    QBoxLayout* analysisHeaderLayout_;
    QWidget* analysisTitle_;
    QWidget* analysisButtons_;
    QLabel* analysisSymbol_;
    ToolbarButton* stopButton_;
    ToolbarButton* analyzeButton_;
    QLabel* hint_;
    QWidget* scanningRow_;
    Spinner* spinner_;
    QLabel* scanningText_;
    QWidget* breakdown_;
    QBoxLayout* breakdownLayout_;
    RingChart* kindRing_;
    QVBoxLayout* legendRows_;
    std::optional<FolderSummary> shownSummary_;
    bool legendStale_ = true;
    QLabel* emptyText_;
    QLabel* errorText_;
};

}  // namespace quillmere
