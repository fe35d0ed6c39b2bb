/*
 * Builds a top-level window around a ContentView and gives it the standard shortcuts for new,
 * close and quit. Further windows start from the tool list of the one they were opened from.
 */
#include "app/Shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>

#include "app/ContentView.h"

namespace quillmere {

MainWindow::MainWindow(std::vector<ToolDescriptor> tools, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quillmere"));
    content_ = new ContentView(std::move(tools), this);
    setCentralWidget(content_);
    resize(defaultWidth, defaultHeight);

    // The actions have no menu; adding them to the window is what makes their shortcuts work.
    auto* newWindow = new QAction(this);
    newWindow->setShortcut(QKeySequence::New);
    connect(newWindow, &QAction::triggered, this, [this] { openAnother(); });
    addAction(newWindow);

    auto* closeWindow = new QAction(this);
    closeWindow->setShortcut(QKeySequence::Close);
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);
    addAction(closeWindow);

    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence::Quit);
    // Closing the windows, rather than quitting outright, lets each one handle its close event.
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    addAction(quit);
}

MainWindow* MainWindow::open(std::vector<ToolDescriptor> tools) {
    auto* window = new MainWindow(std::move(tools));
    // The window has no parent to delete it, so it deletes itself on closing; the returned pointer
    // must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Brought to the front even when another application is; the offscreen platform of the tests
    // has no stacking to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
    window->activateWindow();
    return window;
}

MainWindow* MainWindow::openAnother() const { return open(content_->tools()); }

}  // namespace quillmere
