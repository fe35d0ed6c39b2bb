#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/ListToolFrame.h"
#include "core/Entry.h"

class QPushButton;

namespace quillmere {

class DeleteConfirmation;
class ElidedLabel;
class EntryTableView;
class ExportButton;
class ListToolModel;
class ListToolSelection;
class ScanningView;
class SelectionSet;
class ToolWelcome;

// The screen of a list tool over its ListToolModel ("Gros fichiers", the folder finders): the
// toolbar ("Choisir un dossier", "Arrêter", the tool's own controls, then, once loaded, the export
// and the count), the banner of the last deletion, the selection bar and the content of the
// model's state (welcome, the scanning view, the tool's table, the error). The ticks, the sort
// order and a pending confirmation are the view's own and start afresh each time it is built.
//
// A tool adds its controls with addToolbarControl() and its progress row, makes its table over
// ticks() and hands it to setTable(), calls syncNow() at the end of its constructor and extends
// sync() for its controls and its progress row's text (the row shows while the model scans).
class ListToolView : public ListToolFrame {
    Q_OBJECT
public:
    struct Texts {
        QString title;            // the header's title
        QString stopHelp;         // the tooltip of "Arrêter"
        QString exportName;       // the CSV file's name without ".csv"
        QString scanningMessage;  // while the scan has listed nothing yet
        QString countFormat;      // "%1 trouvés · %2": the number of all entries, their total size
        QString welcomeIcon;
        QString welcomeTitle;
        QString welcomeMessage;
        QString welcomeHint;
    };
    // Whether "Choisir un dossier" keeps its whole text or gives way in a narrow row (an
    // ElidingButton the tool fits itself).
    enum class ChooseButton { whole, givesWay };

    ListToolView(ListToolModel& model, Texts texts, QWidget* parent = nullptr,
                 ChooseButton chooseButton = ChooseButton::whole);

    // The ticked entries the filter shows, in list order.
    std::vector<Entry> selectedEntries() const;

    SelectionSet& selection() const;
    DeleteConfirmation& confirmation() const;

protected:
    void sync() override;
    void changeEvent(QEvent* event) override;

    ListToolSelection& ticks() const { return *ticks_; }
    // The table of the loaded list (the view takes it).
    void setTable(EntryTableView* table);
    // A control of the tool's own, after "Arrêter" and the tool's controls added before it.
    void addToolbarControl(QWidget* control);

    // The toolbar's shared parts, for a tool that fits the row itself.
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* stopButton() const { return stop_; }
    ExportButton* exportButton() const { return export_; }
    ElidedLabel* countLabel() const { return count_; }

private:
    void chooseFolder();

    ListToolModel& model_;
    QString countFormat_;
    ListToolSelection* ticks_;

    QPushButton* choose_;
    QPushButton* stop_;
    // The toolbar's control after which the next control of the tool goes, and the last of them
    // that takes the focus.
    QWidget* lastControl_;
    QWidget* lastFocusable_;
    ExportButton* export_;
    ElidedLabel* count_;
    ToolWelcome* welcome_;
    ScanningView* scanning_;
    EntryTableView* table_ = nullptr;
};

}  // namespace quillmere
