#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "app/SessionStore.h"
#include "app/ToolDescriptor.h"

class QListWidget;
class QSplitter;
class QVBoxLayout;

namespace quillmere {

class HeaderStrip;

// The content of one window: the sidebar of tools and the detail area showing the selected tool's
// view. The window's SessionStore lives here, made with the content and released with it.
class ContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumContentWidth = 700;
    static constexpr int minimumContentHeight = 450;
    static constexpr int sidebarMinimumWidth = 200;
    // The splitter never crushes the tool's view below this, so a tool stays usable with the
    // sidebar dragged wide.
    static constexpr int detailMinimumWidth = 480;
    static constexpr int splitterHandleWidth = 1;
    static_assert(sidebarMinimumWidth + splitterHandleWidth + detailMinimumWidth <= minimumContentWidth);

    explicit ContentView(std::vector<ToolDescriptor> tools, QWidget* parent = nullptr);
    ~ContentView() override;

    SessionStore& store() { return store_; }
    const std::vector<ToolDescriptor>& tools() const { return tools_; }

    // The selected tool's id; "dashboard" at first, never persisted. An id that names no tool, or
    // none at all, shows the empty state. Choosing the selected tool again changes nothing.
    const std::optional<QString>& selectedToolId() const { return selectedToolId_; }
    void setSelectedToolId(const std::optional<QString>& id);

    // What the detail area shows: the selected tool's view, or the empty state.
    QWidget* detailView() const { return detailView_; }
    QWidget* sidebar() const { return sidebar_; }
    QListWidget* sidebarList() const { return list_; }
    HeaderStrip* detailHeader() const { return detailHeader_; }

signals:
    void selectedToolIdChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    const ToolDescriptor* selectedDescriptor() const;
    void selectFromList();
    void showSelectionInList();
    void rebuildDetail();
    void updateColors();

    SessionStore store_;
    std::vector<ToolDescriptor> tools_;
    std::optional<QString> selectedToolId_ = QStringLiteral("dashboard");

    QSplitter* splitter_;
    QWidget* sidebar_;
    QListWidget* list_;
    QWidget* detail_;
    QVBoxLayout* detailLayout_;
    HeaderStrip* detailHeader_;
    QWidget* detailView_ = nullptr;
};

}  // namespace quillmere
