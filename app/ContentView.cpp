/*
 * Joins a list of tools on the left to the selected tool's view on the right and keeps the two in
 * step through selectedToolId_. A choice comes in from the list, through selectFromList(), or from
 * code, through setSelectedToolId(); both ignore an unchanged id, store a new one, rebuild the
 * detail view and only then emit selectedToolIdChanged(). rebuildDetail() asks the tool's makeView
 * for a view on store_, or falls back to an empty state. The delegate and the column class only
 * paint, with colours taken from the palette.
 */
#include "app/ContentView.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/Shell/HeaderStrip.h"
#include "app/Shell/ToolPage.h"
#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/Widgets/ContentUnavailableView.h"

namespace quillmere {

namespace {

// Each list item carries the tool's id and symbol name under these roles: the id leads back from a
// row to its tool, the symbol is read by the delegate.
constexpr int idRole = Qt::UserRole;
constexpr int symbolRole = Qt::UserRole + 1;
constexpr int rowHeight = 32;
constexpr int iconSize = 18;

// A sidebar row: the tool's symbol in the accent colour and its name; the selected row sits on a
// rounded accent plate.
class SidebarRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette& palette = option.palette;
        // In a row of 200 by 32 at the origin the plate starts at 8, 1 and measures 184 by 30. The
        // icon then sits at 16, 7, and the text has 142 pixels from 42 on before it is elided.
        const QRect plate = option.rect.adjusted(8, 1, -8, -1);
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(QRectF(plate), 6, 6);
            painter->fillPath(path, Colors::accent(palette));
        } else if (option.state & QStyle::State_MouseOver) {
            QColor hover = palette.color(QPalette::WindowText);
            hover.setAlphaF(0.06f);
            QPainterPath path;
            path.addRoundedRect(QRectF(plate), 6, 6);
            painter->fillPath(path, hover);
        }

        // The keyboard's row, while the sidebar has the focus: a ring inside the plate, in the
        // plate's text colour on the selected row and in the accent on any other.
        if ((option.state & QStyle::State_HasFocus) && option.widget != nullptr &&
            option.widget->hasFocus()) {
            const QColor ring = selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                         : Colors::accent(palette);
            painter->setPen(QPen(ring, 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(plate).adjusted(2, 2, -2, -2), 4.5, 4.5);
        }

        const QColor foreground = selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                           : palette.color(QPalette::WindowText);
        const QColor iconColor = selected ? foreground : Colors::accent(palette);
        const QRect iconRect(plate.left() + 8, plate.top() + (plate.height() - iconSize) / 2, iconSize,
                             iconSize);
        const QPixmap icon = SymbolIcon::pixmap(index.data(symbolRole).toString(), iconSize, iconColor,
                                                painter->device()->devicePixelRatioF());
        painter->drawPixmap(iconRect, icon);

        const QRect textRect = plate.adjusted(8 + iconSize + 8, 0, -8, 0);
        painter->setFont(Typography::font(TextStyle::Body));
        painter->setPen(foreground);
        const QString text = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                               Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        painter->restore();
    }
};

// A column that paints its own background, so the sidebar stands apart from the detail area.
class Column final : public QWidget {
public:
    Column(bool isSidebar, QWidget* parent) : QWidget(parent), isSidebar_(isSidebar) {}

protected:
    // Colours are read at each paint, so a palette change leaves no stored brush to renew.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(
            rect(), isSidebar_ ? Colors::sidebarBackground(palette()) : palette().color(QPalette::Window));
    }

private:
    bool isSidebar_;
};

}  // namespace

ContentView::ContentView(std::vector<ToolDescriptor> tools, QWidget* parent)
    : QWidget(parent), tools_(std::move(tools)) {
    setMinimumSize(minimumContentWidth, minimumContentHeight);

    sidebar_ = new Column(true, this);
    sidebar_->setMinimumWidth(sidebarMinimumWidth);
    auto* sidebarHeader = new HeaderStrip(sidebar_);
    sidebarHeader->setTitle(QStringLiteral("Outils"));

    list_ = new QListWidget(sidebar_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMouseTracking(true);
    list_->setItemDelegate(new SidebarRowDelegate(list_));
    // The list paints no background of its own, so the sidebar column's colour shows through.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setFocusPolicy(Qt::StrongFocus);
    for (const ToolDescriptor& tool : tools_) {
        auto* item = new QListWidgetItem(tool.name, list_);
        item->setData(idRole, tool.id);
        item->setData(symbolRole, tool.icon);
    }

    auto* sidebarLayout = new QVBoxLayout(sidebar_);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    sidebarLayout->addWidget(sidebarHeader);
    sidebarLayout->addSpacing(8);
    sidebarLayout->addWidget(list_, 1);

    detail_ = new Column(false, this);
    detail_->setMinimumWidth(detailMinimumWidth);
    detailHeader_ = new HeaderStrip(detail_);
    detailLayout_ = new QVBoxLayout(detail_);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    detailLayout_->setSpacing(0);
    detailLayout_->addWidget(detailHeader_);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setHandleWidth(splitterHandleWidth);
    // Without this a drag could fold a column away to nothing in spite of its minimum width.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(sidebar_);
    splitter_->addWidget(detail_);
    // Extra width goes to the detail area; the sidebar keeps its own when the window grows.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({220, minimumContentWidth});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    updateColors();
    // The first selection is shown before the list's signal is connected, so building the view
    // announces no change.
    showSelectionInList();
    rebuildDetail();
    connect(list_, &QListWidget::itemSelectionChanged, this, &ContentView::selectFromList);
}

// Members are destroyed before the QWidget base deletes the children, so a view left to its parent
// would outlive store_.
ContentView::~ContentView() {
    // The view refers to models in the store; it goes first.
    delete detailView_;
}

void ContentView::setSelectedToolId(const std::optional<QString>& id) {
    if (id == selectedToolId_) return;
    selectedToolId_ = id;
    // The signal comes last, so its receivers find the list and the new detail view already in
    // place.
    showSelectionInList();
    rebuildDetail();
    emit selectedToolIdChanged();
}

// Points into tools_; null when nothing is selected or the id names no tool. With a repeated id
// the first one wins.
const ToolDescriptor* ContentView::selectedDescriptor() const {
    if (!selectedToolId_) return nullptr;
    for (const ToolDescriptor& tool : tools_) {
        if (tool.id == *selectedToolId_) return &tool;
    }
    return nullptr;
}

void ContentView::selectFromList() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // An empty selection leaves id without a value, which leads to the empty state.
    std::optional<QString> id;
    if (!selected.isEmpty()) id = selected.first()->data(idRole).toString();
    if (id == selectedToolId_) return;
    selectedToolId_ = id;
    rebuildDetail();
    emit selectedToolIdChanged();
}

void ContentView::showSelectionInList() {
    // Otherwise clearSelection() would run selectFromList() with nothing selected, which would
    // reset selectedToolId_ in the middle of this update.
    const QSignalBlocker blocker(list_);
    list_->clearSelection();
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (selectedToolId_ && item->data(idRole).toString() == *selectedToolId_) {
            item->setSelected(true);
            // Moves the keyboard's row along without touching the selection just made.
            list_->setCurrentItem(item, QItemSelectionModel::NoUpdate);
            break;
        }
    }
    list_->viewport()->update();
}

void ContentView::rebuildDetail() {
    // A new view on every selection: its own state starts afresh, its model stays in the store.
    delete detailView_;
    // Cleared before makeView runs, so an unknown id, a tool without makeView and a null result
    // all end at the same check below.
    detailView_ = nullptr;

    const ToolDescriptor* tool = selectedDescriptor();
    if (tool != nullptr && tool->makeView) detailView_ = tool->makeView(store_);
    if (detailView_ != nullptr) {
        // tool is not null here, since only its makeView can have set detailView_. The cast gives
        // null for a view that is no ToolPage; the tool's name is passed either way.
        detailHeader_->showPage(qobject_cast<ToolPage*>(detailView_), tool->name);
    } else {
        detailView_ = new ContentUnavailableView(
            QStringLiteral("sidebar.left"), QStringLiteral("Aucun outil sélectionné"),
            QStringLiteral("Choisissez un outil dans la barre latérale."));
        detailHeader_->showPage(nullptr, QString());
    }
    // makeView gets only the store, so it is here that the view joins the detail area and is owned
    // by it.
    detailView_->setParent(detail_);
    detailLayout_->addWidget(detailView_, 1);
    detailView_->show();
}

void ContentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateColors();
}

// The style sheet holds fixed numbers rather than a palette role, hence a new one after a palette
// change. With light colours the handle becomes rgba(0, 0, 0, 31).
void ContentView::updateColors() {
    const QColor separator = Colors::named(NamedColor::Separator, palette());
    splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: rgba(%1, %2, %3, %4); }")
                                 .arg(separator.red())
                                 .arg(separator.green())
                                 .arg(separator.blue())
                                 .arg(separator.alpha()));
}

}  // namespace quillmere
