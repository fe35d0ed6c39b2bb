#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace quillmere {
class MainWindow;
}

namespace quillmere::shots {

// One screenshot for review: `make` builds a top-level widget, which is rendered offscreen at
// each size, once with the light palette and once with the dark one, into
// <name>-<light|dark>-<width>x<height>.png.
struct Shot {
    QString name;
    std::function<QWidget*()> make;
    std::vector<QSize> sizes{QSize(900, 600), QSize(700, 450)};
};

// Registers a shot; call it from a namespace-scope initialiser of any tests/app/shots/*.cpp:
//
//     const bool registered = quillmere::shots::add({"entry-table", [] { return new EntryTable(...); }});
bool add(Shot shot);

const std::vector<Shot>& all();

// The real window, sidebar included, on the tool with that id: the screens as the user sees them.
MainWindow* toolWindow(const QString& id);
// Puts five folders first in the recent folders, the most a welcome screen lists.
void addRecentFolders();

}  // namespace quillmere::shots
