#pragma once

#include <QCheckBox>
#include <QPointer>

#include "app/ListTool/SelectionSet.h"
#include "core/FilePath.h"

namespace quillmere {

// The tick box of one row as a widget: it shows whether its path is in the view's set, and a click
// adds or removes that one path. It has no label. Kept in the shell's shared views, though the app
// never makes one: its lists draw their boxes with SelectionCheckboxDelegate.
class SelectionCheckbox : public QCheckBox {
    Q_OBJECT
public:
    SelectionCheckbox(SelectionSet& selection, FilePath url, QWidget* parent = nullptr);

    const FilePath& url() const { return url_; }

protected:
    // The box of the tables' rows rather than the style's, which is hard to see on dark palettes.
    void paintEvent(QPaintEvent* event) override;

private:
    void showSelection();

    QPointer<SelectionSet> selection_;
    FilePath url_;
};

}  // namespace quillmere
