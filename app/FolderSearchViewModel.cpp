/*
 * Adds a total and a fraction to the list-tool model's scan, fed by a replaceable stream source.
 */
#include "app/FolderSearchViewModel.h"

#include "app/ChangeOnly.h"

namespace quillmere {

FolderSearchViewModel::FolderSearchViewModel(QObject* parent)
    : ListToolModel(parent), source_(&FileScanner::findDirectoriesStream) {}

void FolderSearchViewModel::setStreamSource(StreamSource source) { source_ = std::move(source); }

// 3 measured of 12 gives 0.25; the casts avoid integer division, which would give 0.
double FolderSearchViewModel::scanFraction() const {
    return scanTotal_ < 1 ? 0.0 : double(scanCompleted()) / double(scanTotal_);
}

// Names are read on each start, so a changed choice applies from the next scan.
Stream<FileScanner::ScanProgress> FolderSearchViewModel::startScan(const FilePath& root) {
    return source_(searchedNames(), root);
}

void FolderSearchViewModel::resetCounts() { setScanTotal(0); }

void FolderSearchViewModel::applyCounts(const FileScanner::ScanProgress& snapshot) {
    setScanTotal(snapshot.total);
}

void FolderSearchViewModel::setScanTotal(int64_t total) {
    if (assignChanged(scanTotal_, total)) emit scanTotalChanged();
}

}  // namespace quillmere
