/*
 * Feeds the Dashboard with volume capacities and with the breakdown of one folder. Capacities are
 * read synchronously from the volume source. A folder, whether picked or passed in, goes through
 * the opener, which calls back either to start a walk or to show an error. The walk's snapshots
 * then update the count, its last one sets the summary, and its end settles the state. Starting,
 * cancelling and destruction all stop a walk by resetting the one receiver.
 */
#include "app/Tools/Dashboard/DashboardViewModel.h"

#include "app/ListTool/ChangeOnly.h"
#include "app/Style/DisplayText.h"
#include "core/VolumeInfo.h"

namespace quillmere {

DashboardViewModel::VolumeSource DashboardViewModel::VolumeSource::system() {
    return {[] { return VolumeInfo::current(); }, [] { return VolumeInfo::mainVolume(); }};
}

DashboardViewModel::DashboardViewModel(VolumeSource volumeSource, QObject* parent)
    : QObject(parent),
      opener_([this](const QString& message) { setAnalysisState(AnalysisState::error(message)); },
              [this](const FilePath& folder) { startAnalysis(folder); },
              FolderOpener::EmptyPick::changesNothing),
      volumeSource_(std::move(volumeSource)),
      streamSource_([](const FilePath& folder) { return FolderAnalyzer::stream(folder); }) {
    // No slot can be connected yet, so a view has to read these first values itself.
    refresh();
}

// The receiver goes first: its walk stops and nothing more reaches this model.
DashboardViewModel::~DashboardViewModel() { scanTask_.reset(); }

void DashboardViewModel::setStreamSource(StreamSource source) { streamSource_ = std::move(source); }

void DashboardViewModel::refresh() {
    // Calling an empty std::function would throw, so an unset source gives an empty list here and
    // no main volume below.
    volumes_ = volumeSource_.volumes ? volumeSource_.volumes() : std::vector<VolumeUsage>{};
    // A slot run directly by this signal still sees the previous main volume, which is read
    // afterwards.
    emit volumesChanged();
    mainVolume_ = volumeSource_.mainVolume ? volumeSource_.mainVolume() : std::nullopt;
    emit mainVolumeChanged();
}

void DashboardViewModel::handleImport(const FolderChoice& choice) { opener_.handleImport(choice); }

void DashboardViewModel::analyze(const FilePath& folder) { opener_.open(folder); }

void DashboardViewModel::startAnalysis(const FilePath& folder) {
    setAnalyzedFolder(DisplayText::of(folder.lastComponent()));

    // The previous walk is stopped before anything of the new one is shown.
    scanTask_.reset();
    setAnalysisState(AnalysisState::scanning());
    setSummary(std::nullopt);
    setAnalysisScanned(0);
    scanTask_ = std::make_unique<StreamReceiver<FolderAnalyzer::Progress>>(
        streamSource_(folder), [this](FolderAnalyzer::Progress progress) { apply(progress); },
        [this] { finishAnalysis(); }, true);
}

void DashboardViewModel::apply(const FolderAnalyzer::Progress& progress) {
    setAnalysisScanned(progress.scanned);
    if (progress.phase == FolderAnalyzer::Progress::Phase::done) setSummary(progress.summary);
}

void DashboardViewModel::finishAnalysis() {
    // Reads the receiver, so scanTask_ must still be set when the stream ends.
    if (std::optional<QString> failure = scanTask_->failure()) {
        setAnalysisState(
            AnalysisState::error(*failure));  // the summary comes only with a walk that completed
        return;
    }
    setAnalysisState(AnalysisState::loaded());
}

void DashboardViewModel::cancelAnalysis() {
    if (analysisState_.kind() != AnalysisState::Kind::scanning) return;
    scanTask_.reset();
    // The summary was cleared at the start, so one exists here only if the final snapshot arrived
    // before the end was handled.
    setAnalysisState(summary_ ? AnalysisState::loaded() : AnalysisState::none());
}

double DashboardViewModel::fraction(const CategorySize& category) const {
    if (!summary_ || summary_->totalBytes < 1) return 0;
    // Converting first avoids integer division: 250 of 1000 bytes gives 0.25, not 0.
    return double(category.totalBytes) / double(summary_->totalBytes);
}

void DashboardViewModel::setAnalysisState(AnalysisState state) {
    // Restarting during a scan emits nothing here, since the state stays scanning.
    if (assignChanged(analysisState_, std::move(state))) emit analysisStateChanged();
}

void DashboardViewModel::setSummary(std::optional<FolderSummary> summary) {
    summary_ = std::move(summary);
    emit summaryChanged();
}

void DashboardViewModel::setAnalysisScanned(int64_t scanned) {
    if (assignChanged(analysisScanned_, scanned)) emit analysisScannedChanged();
}

void DashboardViewModel::setAnalyzedFolder(QString folder) {
    if (assignChanged(analyzedFolder_, std::move(folder))) emit analyzedFolderChanged();
}

}  // namespace quillmere
