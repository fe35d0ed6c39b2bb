#include "app/ExportButton.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>

#include <cerrno>
#include <memory>

#include "app/Platform/Platform.h"
#include "app/Style/DisplayText.h"
#include "app/Style/SymbolIcon.h"
#include "core/CSVExport.h"
#include "core/SystemMessage.h"

namespace quillmere {

ExportButton::ExportButton(std::vector<Entry> entries, QString defaultName, QWidget* parent)
    : ToolbarButton(SymbolIcon::icon("square.and.arrow.up"), QStringLiteral("Exporter"), parent),
      defaultName_(std::move(defaultName)) {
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
    QPointer<ExportButton> self(this);
    Platform::current().chooseSaveLocation(window(), request, [self, snapshot](const FilePath& path) {
        QString failure;
        const bool done = write(*snapshot, path, &failure);
        if (!self) return;
        if (done) {
            emit self->written();
        } else {
            emit self->failed(failure);
        }
    });
}

bool ExportButton::write(std::span<const Entry> entries, const FilePath& path, QString* failure) {
    // errno right after the call that failed, for the reason told.
    const auto fail = [&](int error) {
        if (failure) {
            const QString reason = error != 0 ? QString::fromStdString(SystemMessage::describe(error))
                                              : QStringLiteral("Erreur d'entrée-sortie.");
            *failure = QStringLiteral("L'export CSV vers « %1 » a échoué : %2")
                           .arg(DisplayText::of(path.lastComponent()), reason);
        }
        return false;
    };
    // Qt opens files by name; a path whose bytes do not survive the round trip would name another file.
    const QString name = QFile::decodeName(QByteArray::fromStdString(path.bytes()));
    if (QFile::encodeName(name).toStdString() != path.bytes()) return fail(EILSEQ);
    const std::string text = CSVExport::string(entries);
    QSaveFile file(name);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(errno);
    // A short write (a full disk) must not reach the rename: commit() alone misses an error that
    // only shows when the buffer is flushed.
    errno = 0;
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        const int error = errno;
        file.cancelWriting();
        file.commit();
        return fail(error);
    }
    errno = 0;
    if (!file.commit()) return fail(errno);
    return true;
}

}  // namespace quillmere
