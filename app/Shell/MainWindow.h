#pragma once

#include <QMainWindow>

#include <vector>

#include "app/ToolDescriptor.h"

namespace quillmere {

class ContentView;

// One window titled "Quillmere": 900 × 600 when it opens, never smaller than its content's
// 700 × 450. Each window has its own content, selection and session store. Ctrl+N opens another
// window (standing in for the desktop's own new-window command), Ctrl+W closes this one and
// Ctrl+Q quits.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 900;
    static constexpr int defaultHeight = 600;

    explicit MainWindow(std::vector<ToolDescriptor> tools, QWidget* parent = nullptr);

    // Opens a window over these tools; it deletes itself when closed.
    static MainWindow* open(std::vector<ToolDescriptor> tools);

    ContentView* contentView() const { return content_; }

    // Another window over the same tools, with a store of its own.
    MainWindow* openAnother() const;

private:
    ContentView* content_;
};

}  // namespace quillmere
