#pragma once

#include <QString>

#include <span>
#include <vector>

#include "app/Widgets/ToolbarButton.h"
#include "core/Entry.h"
#include "core/FilePath.h"

namespace quillmere {

// "Exporter": saves the list the tool shows as a CSV file. It asks where through the save panel
// ("Exporter en CSV", proposing the default name with ".csv"), then writes the CSV text of the
// entries it held when pressed, as UTF-8, through a temporary file that replaces the target only
// once complete: a failed write leaves an existing file as it was. Each export ends with written()
// or failed(message); the tool's frame shows the message in its banner (ListToolFrame). In a
// narrow toolbar it shows its symbol alone, as every ToolbarButton.
class ExportButton : public ToolbarButton {
    Q_OBJECT
public:
    ExportButton(std::vector<Entry> entries, QString defaultName, QWidget* parent = nullptr);

    // Disabled while the list is empty.
    void setEntries(std::vector<Entry> entries);
    const std::vector<Entry>& entries() const { return entries_; }
    const QString& defaultName() const { return defaultName_; }

    // Writes the CSV text of `entries` to `path`; false when nothing was written, with the reason in
    // `failure` when given ("L'export CSV vers « liste.csv » a échoué : Permission refusée.").
    static bool write(std::span<const Entry> entries, const FilePath& path, QString* failure = nullptr);

signals:
    void written();
    void failed(const QString& message);

private:
    void exportList();

    std::vector<Entry> entries_;
    QString defaultName_;
};

}  // namespace quillmere
