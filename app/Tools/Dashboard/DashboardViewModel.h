#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ListTool/FolderOpener.h"
#include "app/ListTool/StreamReceiver.h"
#include "core/CategorySize.h"
#include "core/FilePath.h"
#include "core/FolderAnalyzer.h"
#include "core/FolderSummary.h"
#include "core/VolumeUsage.h"

namespace quillmere {

struct FolderChoice;

// The Dashboard's data: the capacities of the mounted volumes, read again whenever the view asks,
// and the breakdown by kind of file of one folder the user picks. Changes nothing on disk.
// Lives on the main thread.
//
// Volumes, the main volume and the summary notify on every assignment (a refresh with the same
// capacities still tells the view to redraw); the other properties only when their value changes.
class DashboardViewModel : public QObject {
    Q_OBJECT
public:
    class AnalysisState {
    public:
        enum class Kind { none, scanning, loaded, error };

        static AnalysisState none() { return AnalysisState(Kind::none); }
        static AnalysisState scanning() { return AnalysisState(Kind::scanning); }
        static AnalysisState loaded() { return AnalysisState(Kind::loaded); }
        static AnalysisState error(QString message) { return AnalysisState(Kind::error, std::move(message)); }

        Kind kind() const { return kind_; }
        // The French text shown for an error; empty otherwise.
        const QString& message() const { return message_; }

        friend bool operator==(const AnalysisState&, const AnalysisState&) = default;

    private:
        explicit AnalysisState(Kind kind, QString message = QString())
            : kind_(kind), message_(std::move(message)) {}

        Kind kind_;
        QString message_;
    };

    // Where the capacities come from: the core's deadline-bounded probes, or a test's table.
    struct VolumeSource {
        std::function<std::vector<VolumeUsage>()> volumes;
        std::function<std::optional<VolumeUsage>()> mainVolume;

        static VolumeSource system();
    };

    using StreamSource = std::function<Stream<FolderAnalyzer::Progress>(const FilePath&)>;

    // Reads the volumes at once, from `volumeSource`.
    explicit DashboardViewModel(VolumeSource volumeSource = VolumeSource::system(),
                                QObject* parent = nullptr);
    ~DashboardViewModel() override;

    // Visible mounted volumes with a capacity: internal ones first, then the largest first.
    const std::vector<VolumeUsage>& volumes() const { return volumes_; }
    // The volume of the home folder; nothing when its capacity cannot be read.
    const std::optional<VolumeUsage>& mainVolume() const { return mainVolume_; }
    const AnalysisState& analysisState() const { return analysisState_; }
    // The breakdown of the current analysis: nothing from its start until its last snapshot.
    const std::optional<FolderSummary>& summary() const { return summary_; }
    // Files examined so far, as last reported by the walk.
    int64_t analysisScanned() const { return analysisScanned_; }
    // The last component of the folder being or last analysed, for display.
    const QString& analyzedFolder() const { return analyzedFolder_; }

    // Reads the capacities again (synchronously; each probe is bounded by the core's deadline).
    void refresh();
    // The folder picker's answer: an error shows its message, the first folder is analysed, a
    // pick without any folder changes nothing (like a cancel).
    void handleImport(const FolderChoice& choice);
    // Starts the breakdown of `folder`; a running analysis is dropped.
    void analyze(const FilePath& folder);
    // Stops the running analysis; its partial count stays, an earlier breakdown does not come back.
    void cancelAnalysis();
    // The category's share of the summary's bytes; 0 without a summary or when it has no bytes.
    double fraction(const CategorySize& category) const;

    // Replaces the breakdown stream (the core's FolderAnalyzer::stream by default).
    void setStreamSource(StreamSource source);

signals:
    void volumesChanged();
    void mainVolumeChanged();
    void analysisStateChanged();
    void summaryChanged();
    void analysisScannedChanged();
    void analyzedFolderChanged();

private:
    void setAnalysisState(AnalysisState state);
    void setSummary(std::optional<FolderSummary> summary);
    void setAnalysisScanned(int64_t scanned);
    void setAnalyzedFolder(QString folder);
    // The walk of a folder just opened.
    void startAnalysis(const FilePath& folder);
    void apply(const FolderAnalyzer::Progress& progress);
    void finishAnalysis();

    std::vector<VolumeUsage> volumes_;
    std::optional<VolumeUsage> mainVolume_;
    AnalysisState analysisState_ = AnalysisState::none();
    std::optional<FolderSummary> summary_;
    int64_t analysisScanned_ = 0;
    QString analyzedFolder_;
    FolderOpener opener_;
    // The analysis started last; replacing or destroying it stops that walk, and nothing of it is
    // applied afterwards.
    std::unique_ptr<StreamReceiver<FolderAnalyzer::Progress>> scanTask_;

    VolumeSource volumeSource_;
    StreamSource streamSource_;
};

}  // namespace quillmere
