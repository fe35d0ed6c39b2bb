/*
 * Lays out a list tool's shared screen and keeps it in line with the tool's model. The constructor
 * stacks the toolbar, five optional rows and a content stack, then makes the welcome and scanning
 * pages. User actions leave through the functions in `model_`; model changes come back as a
 * requested sync, in which the tool's view calls syncFrame(). The banner has several sources: the
 * model's message, the frame's own failure and a running deletion are stored apart, and
 * showBanner() decides between them. The rows have to be made in screen order, since each is
 * appended to the layout.
 */
#include "app/ListTool/ListToolFrame.h"

#include <algorithm>
#include <vector>

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/ExportButton.h"
#include "app/ListTool/SelectionSet.h"
#include "app/Platform/Platform.h"
#include "app/Platform/PlatformNotices.h"
#include "app/RecentFolders.h"
#include "app/ScanningView.h"
#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/ToolWelcome.h"
#include "app/Widgets/ContentUnavailableView.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/ToolbarButton.h"
#include "app/Widgets/ToolbarLayout.h"

namespace quillmere {

namespace {

constexpr int toolbarSpacing = 8;
constexpr int toolbarSideMargin = 16;
constexpr int toolbarVerticalMargin = 10;

// The hairline between two rows, in the separator colour of the current palette.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is read from the palette at each paint, so a theme change needs no handling
        // here.
        QPainter(this).fillRect(rect(), Colors::named(NamedColor::Separator, palette()));
    }
};

}  // namespace

// The public template constructor ends up here with a binding whose functions hold the model by
// reference, so the model has to outlive the frame. The order of the body matters: makeToolbar()
// and addRow() both append to the layout set just before them.
ListToolFrame::ListToolFrame(Binding binding, Texts texts, QWidget* parent)
    : ToolPage(parent), model_(std::move(binding)) {
    setTitle(texts.title);
    setSearchPrompt(texts.searchPrompt);
    // The field takes the model's text before the signal is connected, so this first fill is not
    // sent back to the model as a search typed by the user.
    setSearchText(model_.searchText);
    connect(this, &ToolPage::searchTextChanged, this,
            [this](const QString& text) { model_.setSearchText(text); });
    // A reveal asked from this screen that nothing could show.
    connect(&PlatformNotices::shared(), &PlatformNotices::failed, this, [this](const QString& message) {
        // The notices are shared by the whole app, so a frame that is not on screen leaves them
        // alone.
        if (isVisible()) reportFailure(message);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    makeToolbar(texts);

    location_ = addRow();
    progress_ = addRow();
    bannerRow_ = addRow();
    banner_ = new StatusBanner(QString(), {}, bannerRow_.holder);
    banner_->setObjectName(QStringLiteral("statusBanner"));
    place(bannerRow_, banner_);
    notice_ = addRow();
    selection_ = addRow();

    layout->addWidget(new Divider(this));
    content_ = new QStackedWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    layout->addWidget(content_, 1);

    // A row shows only once a setter asks for it; until then the toolbar is followed directly by
    // the last hairline and the content.
    for (const Row& row : {location_, progress_, bannerRow_, notice_, selection_}) setRowVisible(row, false);

    // Both functions are moved out of `model_` and must not be called through it afterwards: from
    // here on the ticks and the deletion go through `listSelection_`.
    listSelection_ =
        new ListToolSelection(this, std::move(model_.tickable), std::move(model_.deleteSelected));
    // Asked anew at each check rather than stored, so the answer follows a batch that starts or
    // ends later.
    listSelection_->setCanDelete([this] { return !model_.isDeleting(); });

    welcome_ = new ToolWelcome(
        texts.welcomeIcon, texts.welcomeTitle, texts.welcomeMessage, texts.welcomeHint,
        QStringLiteral("Choisir un dossier"), [this] { chooseFolder(); }, Colors::accent(palette()),
        RecentFolders::shared().urls(), [this](const FilePath& folder) { model_.open(folder); });
    welcome_->setObjectName(QStringLiteral("welcome"));
    // A tool back on its welcome screen (a stopped search) lists the folder it opened last.
    connect(&RecentFolders::shared(), &RecentFolders::pathsChanged, welcome_,
            [this] { welcome_->setRecents(RecentFolders::shared().urls()); });
    // The first widget added to an empty stack becomes its current one, so the welcome screen is
    // the content until a sync chooses another.
    addContent(welcome_);
    auto* scanning = new ScanningView(texts.scanningMessage);
    scanning->setObjectName(QStringLiteral("scanningView"));
    scanning_ = scanning;
    addContent(scanning_);
}

void ListToolFrame::makeToolbar(const Texts& texts) {
    toolbarHolder_ = new QWidget(this);
    toolbarHolder_->setObjectName(QStringLiteral("toolbar"));
    toolbar_ = new ToolbarLayout(toolbarHolder_);
    toolbar_->setContentsMargins(toolbarSideMargin, toolbarVerticalMargin, toolbarSideMargin,
                                 toolbarVerticalMargin);
    toolbar_->setSpacing(toolbarSpacing);
    static_cast<QVBoxLayout*>(layout())->addWidget(toolbarHolder_);

    choose_ = new ToolbarButton(SymbolIcon::icon("folder.badge.plus"), QStringLiteral("Choisir un dossier"),
                                toolbarHolder_);
    choose_->setObjectName(QStringLiteral("chooseFolderButton"));
    connect(choose_, &QPushButton::clicked, this, &ListToolFrame::chooseFolder);

    stop_ = new ToolbarButton(SymbolIcon::icon("stop.circle"), QStringLiteral("Arrêter"), toolbarHolder_);
    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setToolTip(texts.stopHelp);
    connect(stop_, &QPushButton::clicked, this, [this] { model_.cancelScan(); });
    // With no control of the tool's own yet, "Arrêter" itself is the mark after which the first
    // one goes.
    lastAfterStop_ = stop_;

    export_ = new ExportButton({}, texts.exportName, toolbarHolder_);
    export_->setObjectName(QStringLiteral("exportButton"));
    connect(export_, &ExportButton::failed, this, &ListToolFrame::reportFailure);
    // A successful export withdraws the failure told earlier. With none to withdraw the banner is
    // already right, and no sync is asked.
    connect(export_, &ExportButton::written, this, [this] {
        if (!failure_) return;
        failure_.reset();
        requestSync();
    });
    // The one part of the row that shortens itself in a narrow window.
    count_ = new ElidedLabel(QString(), toolbarHolder_);
    count_->setFont(Typography::monospacedDigits(Typography::font(TextStyle::Body)));
    count_->setObjectName(QStringLiteral("countLabel"));
    Typography::setTextColor(count_, Colors::secondary(palette()));

    using Group = ToolbarLayout::Group;
    toolbar_->insertWidget(Group::leading, -1, choose_);
    toolbar_->insertWidget(Group::leading, -1, stop_);
    toolbar_->insertWidget(Group::trailing, -1, export_);
    toolbar_->insertWidget(Group::trailing, -1, count_);
    toolbar_->setCount(count_);
    // Their symbols are those of every list tool: they give way before the tool's own buttons.
    for (QWidget* shared :
         {static_cast<QWidget*>(choose_), static_cast<QWidget*>(stop_), static_cast<QWidget*>(export_)})
        toolbar_->setGivesWayFirst(shared);
}

void ListToolFrame::addToolbarControl(QWidget* control, ToolbarPlace place) {
    using Group = ToolbarLayout::Group;
    switch (place) {
        case ToolbarPlace::beforeChoose:
            // Inserting at the present index of "Choisir un dossier" pushes that button along, so
            // controls added as A then B show as A, B, "Choisir un dossier". The `beforeExport`
            // case works the same way.
            toolbar_->insertWidget(Group::leading, toolbar_->indexOf(Group::leading, choose_), control);
            break;
        case ToolbarPlace::afterStop:
            // The mark moves to each new control, so A then B show as "Arrêter", A, B; inserting
            // after `stop_` each time would reverse them.
            toolbar_->insertWidget(Group::leading, toolbar_->indexOf(Group::leading, lastAfterStop_) + 1,
                                   control);
            lastAfterStop_ = control;
            break;
        case ToolbarPlace::beforeExport:
            toolbar_->insertWidget(Group::trailing, toolbar_->indexOf(Group::trailing, export_), control);
            break;
    }
    orderToolbarFocus();
}

// Tab goes through the toolbar in the order it shows, then through the rest of the screen in its
// own order, also when a tool's controls are made after the rest of the screen.
void ListToolFrame::orderToolbarFocus() {
    const auto takesFocus = [](const QWidget* widget) { return widget->focusPolicy() != Qt::NoFocus; };
    // The chain is a ring: the toolbar's holder, which comes first in it, anchors the order for the
    // time it is set, so the toolbar leads the screen once it sits in the window.
    toolbarHolder_->setFocusPolicy(Qt::TabFocus);
    std::vector<QWidget*> order{toolbarHolder_};
    for (QWidget* control : toolbar_->widgets()) {
        if (takesFocus(control)) {
            order.push_back(control);
            continue;
        }
        // A group of controls (the display mode's segments) is reached part by part.
        for (QWidget* part : control->findChildren<QWidget*>()) {
            if (takesFocus(part)) order.push_back(part);
        }
    }
    // Marks where the toolbar's part of `order` ends. The search below looks only there, because
    // the walk meets each other widget once; it rebuilds its iterators from this index since
    // push_back may reallocate the vector.
    const std::size_t toolbarEnd = order.size();
    // The focus chain covers the whole window and leads back to its start, so the walk stops at
    // the frame and skips widgets outside it. It finishes before setTabOrder() below changes the
    // chain it is reading.
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && takesFocus(widget) &&
            std::find(order.begin(), order.begin() + std::ptrdiff_t(toolbarEnd), widget) ==
                order.begin() + std::ptrdiff_t(toolbarEnd))
            order.push_back(widget);
    }
    // Links neighbours pair by pair: for holder, A, B it sets holder to A, then A to B.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // The holder was only an anchor; left focusable, it would be an extra Tab stop with nothing to
    // operate.
    toolbarHolder_->setFocusPolicy(Qt::NoFocus);
}

ListToolFrame::Row ListToolFrame::addRow() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    Row row{new Divider(this), new QWidget(this)};
    auto* holderLayout = new QVBoxLayout(row.holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    layout->addWidget(row.divider);
    layout->addWidget(row.holder);
    return row;
}

void ListToolFrame::setRowVisible(const Row& row, bool visible) {
    row.divider->setVisible(visible);
    row.holder->setVisible(visible);
}

// Makes `widget` the row's only one; null just empties the row. The row's visibility is left as it
// is.
void ListToolFrame::place(const Row& row, QWidget* widget) {
    QLayout* layout = row.holder->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so each is disposed of
        // separately. A widget placed again is kept, and a replaced one goes through deleteLater()
        // in case one of its own signals led here.
        if (QWidget* old = item->widget(); old != widget) old->deleteLater();
        delete item;
    }
    if (widget != nullptr) {
        widget->setParent(row.holder);
        layout->addWidget(widget);
        // Changing a widget's parent hides it, so it is shown again; it still appears only while
        // its row's holder does.
        widget->show();
    }
}

void ListToolFrame::setLocationRow(QWidget* location) { place(location_, location); }
void ListToolFrame::setLocationRowVisible(bool visible) { setRowVisible(location_, visible); }

void ListToolFrame::setProgress(QWidget* progress) { place(progress_, progress); }
void ListToolFrame::setProgressVisible(bool visible) { setRowVisible(progress_, visible); }
// isHidden() reads the row's own setting, so the answer is right even while the frame is not on
// screen, when isVisible() would be false.
bool ListToolFrame::isProgressVisible() const { return !progress_.holder->isHidden(); }

void ListToolFrame::setStatus(const std::optional<QString>& message, StatusBanner::Undo onUndo) {
    // Each sync passes the model's message again, so a failure must survive an unchanged one. It
    // is dropped only when the message differs from the one it was reported over, "no message"
    // counting as a value too.
    if (failure_ && message != failedOver_) failure_.reset();  // a newer outcome
    modelMessage_ = message;
    undo_ = std::move(onUndo);
    showBanner();
}

// Only records the failure and the message it stands over; the banner changes when the requested
// sync reaches setStatus().
void ListToolFrame::reportFailure(const QString& message) {
    failure_ = message;
    failedOver_ = modelMessage_;
    requestSync();
}

void ListToolFrame::setDeletionProgress(const std::optional<DeletionBatch::Progress>& progress) {
    // Called from the model's signal and from syncFrame(). Returning on an equal value also ends
    // the cycle: a start asks for a sync, whose own call finds nothing new and asks for no other.
    if (progress == deletion_) return;
    const bool startsOrEnds = progress.has_value() != deletion_.has_value();
    deletion_ = progress;
    showBanner();
    // A new count only changes the banner; the start and the end change what may be deleted.
    if (startsOrEnds) requestSync();
}

QString ListToolFrame::progressText(const DeletionBatch::Progress& progress) {
    QString doing;
    switch (progress.kind) {
        case DeletionBatch::Kind::trash:
            doing = QStringLiteral("Mise à la corbeille…");
            break;
        case DeletionBatch::Kind::permanent:
            doing = QStringLiteral("Suppression définitive…");
            break;
        case DeletionBatch::Kind::restore:
            doing = QStringLiteral("Restauration…");
            break;
    }
    // A single arg() call fills the three places in one pass, so the inserted text is never
    // searched for markers. For 1200 handled of 3000 in a restore it gives "Restauration… 1200 sur
    // 3000".
    return QStringLiteral("%1 %2 sur %3")
        .arg(doing, QString::number(qulonglong(progress.handled)),
             QString::number(qulonglong(progress.total)));
}

void ListToolFrame::showBanner() {
    // A failed export is told ahead of the model's message.
    std::optional<QString> message = modelMessage_;
    if (failure_) message = modelMessage_ ? *failure_ + QLatin1Char(' ') + *modelMessage_ : *failure_;
    // A running deletion hides the message and failure without clearing them, so they return when
    // `deletion_` empties. A failure joined to a message keeps that message's undo.
    if (deletion_) {
        banner_->showProgress(progressText(*deletion_));
    } else if (message) {
        banner_->setMessage(*message, undo_);
    }
    // With nothing to tell, the banner keeps its old text and only the row is hidden.
    setRowVisible(bannerRow_, deletion_.has_value() || message.has_value());
}

bool ListToolFrame::isStatusVisible() const { return !bannerRow_.holder->isHidden(); }

void ListToolFrame::setNotice(QWidget* notice) { place(notice_, notice); }
void ListToolFrame::setNoticeVisible(bool visible) { setRowVisible(notice_, visible); }
bool ListToolFrame::isNoticeVisible() const { return !notice_.holder->isHidden(); }

void ListToolFrame::setSelectionBar(QWidget* bar) { place(selection_, bar); }
void ListToolFrame::setSelectionBarVisible(bool visible) { setRowVisible(selection_, visible); }
bool ListToolFrame::isSelectionBarVisible() const { return !selection_.holder->isHidden(); }

void ListToolFrame::addContent(QWidget* widget) {
    if (content_->indexOf(widget) < 0) content_->addWidget(widget);
}

void ListToolFrame::showContent(QWidget* widget) {
    addContent(widget);
    content_->setCurrentWidget(widget);
}

QWidget* ListToolFrame::currentContent() const { return content_->currentWidget(); }

void ListToolFrame::showError(const QString& message) {
    // Made at the first error and reused after that, so errorView() is null until then.
    if (error_ == nullptr) {
        error_ = new ContentUnavailableView(QStringLiteral("exclamationmark.triangle"),
                                            QStringLiteral("Erreur"), message, content_);
        error_->setObjectName(QStringLiteral("errorView"));
    } else {
        error_->setDescription(message);
    }
    showContent(error_);
}

void ListToolFrame::setScanningContent(QWidget* scanning) {
    // removeWidget() takes the page out of the stack without deleting it, hence the deleteLater().
    // `scanning` must be another widget than the present one, which is on its way out.
    content_->removeWidget(scanning_);
    scanning_->deleteLater();
    scanning_ = scanning;
    addContent(scanning_);
}

bool ListToolFrame::showStateContent(const ToolState& state, bool listed) {
    if (state.isIdle()) {
        showContent(welcome_);
    } else if (state.isError()) {
        // The later test for scanning also needs an empty list: once a scan has `listed`
        // something, false is returned and the tool shows its partial results.
        showError(state.message);
    } else if (state.isScanning() && !listed) {
        showContent(scanning_);
    } else {
        return false;
    }
    return true;
}

void ListToolFrame::chooseFolder() {
    // The answer may come after the frame is gone, so the callback holds a guarded pointer and
    // does nothing once it is null.
    QPointer<ListToolFrame> self(this);
    Platform::current().chooseFolder(this, [self](const FolderChoice& choice) {
        if (!self) return;
        // The ticks belong to the list being left, so they go before the model can start on the
        // new folder. A failed choice clears them too.
        self->selection().clear();
        self->model_.handleImport(choice);
    });
}

void ListToolFrame::syncFrame() {
    const bool scanning = model_.state().isScanning();
    choose_->setEnabled(!scanning);
    stop_->setVisible(scanning);
    // Left empty unless the model can undo, and an empty function is what makes the banner show no
    // "Annuler".
    StatusBanner::Undo undo;
    if (model_.canUndo()) undo = [this] { model_.undoDeletion(); };
    setStatus(model_.statusMessage(), std::move(undo));
    setDeletionProgress(model_.deletionProgress());
}

void ListToolFrame::setCount(const std::optional<QString>& text) {
    export_->setVisible(text.has_value());
    count_->setVisible(text.has_value());
    if (!text) return;
    count_->setText(*text);
    count_->setToolTip(*text);  // the whole text when a narrow window shortens it
    // Short of room, the count keeps at least its first part: "12 trouvés…".
    const qsizetype part = text->indexOf(QStringLiteral(" · "));
    // "12 trouvés · 4 Go" has its separator at index 10, so the shortest form is "12 trouvés…".
    // Without a separator indexOf() gives -1 and the whole text is the minimum.
    toolbar_->setCountShortest(part < 0 ? *text : text->left(part) + QStringLiteral("…"));
}

// The count's colour was set explicitly from the palette of that moment, so it has to be worked
// out again when the palette changes.
void ListToolFrame::changeEvent(QEvent* event) {
    ToolPage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        Typography::setTextColor(count_, Colors::secondary(palette()));
}

}  // namespace quillmere
