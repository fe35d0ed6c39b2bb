#include "app/ExportButton.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

#include "app/Platform.h"
#include "app/SymbolIcon.h"
#include "core/CSVExport.h"

namespace quillmere {

ExportButton::ExportButton(std::vector<Entry> entries, QString defaultName, QWidget* parent)
    : QPushButton(QStringLiteral("Exporter"), parent), defaultName_(std::move(defaultName)) {
    setIcon(SymbolIcon::icon("square.and.arrow.up"));
    setToolTip(QStringLiteral("Exporter la liste au format CSV"));
    connect(this, &QAbstractButton::clicked, this, &ExportButton::exportList);
    setEntries(std::move(entries));
}

void ExportButton::setEntries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    setEnabled(!entries_.empty());
}

void ExportButton::exportList() {
    if (entries_.empty()) return;
    SaveRequest request;
    request.title = QStringLiteral("Exporter en CSV");
    request.fileName = defaultName_ + QStringLiteral(".csv");
    request.nameFilters = {QStringLiteral("Texte CSV (*.csv)")};
    request.defaultSuffix = QStringLiteral("csv");
    // The list as it is now: the panel does not block, and the list may change meanwhile.
    auto snapshot = std::make_shared<const std::vector<Entry>>(entries_);
    Platform::current().chooseSaveLocation(window(), request,
                                           [snapshot](const FilePath& path) { write(*snapshot, path); });
}

bool ExportButton::write(std::span<const Entry> entries, const FilePath& path) {
    // Qt opens files by name; a path whose bytes do not survive the round trip would name another file.
    const QString name = QFile::decodeName(QByteArray::fromStdString(path.bytes()));
    if (QFile::encodeName(name).toStdString() != path.bytes()) return false;
    const std::string text = CSVExport::string(entries);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    // A short write (a full disk) must not reach the rename: commit() alone misses an error that
    // only shows when the buffer is flushed.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

}  // namespace quillmere
