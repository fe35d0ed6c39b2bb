/*
 * Builds the whole stack of rows once in the constructor; afterwards rows are only filled through
 * place() and shown or hidden through setRowVisible(). The banner has three sources: the progress
 * of a running deletion, a failure of the view's own and the model's message. setStatus() merges
 * the last two into one text, and showBanner() lets the progress cover it. reportFailure() only
 * records the failure and asks for a sync, so the text appears when sync() calls setStatus()
 * again.
 */
#include "app/ListToolFrame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/Colors.h"
#include "app/ContentUnavailableView.h"
#include "app/ExportButton.h"
#include "app/PlatformNotices.h"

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
        QPainter(this).fillRect(rect(), Colors::named(NamedColor::Separator, palette()));
    }
};

}  // namespace

ListToolFrame::ListToolFrame(QWidget* parent) : ToolPage(parent) {
    // A reveal asked from this screen that nothing could show.
    connect(&PlatformNotices::shared(), &PlatformNotices::failed, this, [this](const QString& message) {
        // The notices object is shared, so a hidden frame must ignore its signal or it would show
        // another screen's failure later.
        if (isVisible()) reportFailure(message);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbarHolder = new QWidget(this);
    toolbarHolder->setObjectName(QStringLiteral("toolbar"));
    toolbar_ = new QHBoxLayout(toolbarHolder);
    toolbar_->setContentsMargins(toolbarSideMargin, toolbarVerticalMargin, toolbarSideMargin,
                                 toolbarVerticalMargin);
    toolbar_->setSpacing(toolbarSpacing);
    layout->addWidget(toolbarHolder);

    // addRow() appends to the frame's layout, so the order of these calls is the order on screen,
    // and the layout must already be installed.
    location_ = addRow();
    progress_ = addRow();
    bannerRow_ = addRow();
    banner_ = new StatusBanner(QString(), {}, bannerRow_.holder);
    banner_->setObjectName(QStringLiteral("statusBanner"));
    place(bannerRow_, banner_);
    notice_ = addRow();
    selection_ = addRow();

    // This divider belongs to no Row, so the line above the content stays when every optional row
    // is hidden.
    layout->addWidget(new Divider(this));
    content_ = new QStackedWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    layout->addWidget(content_, 1);

    // Hiding each row explicitly also gives the isHidden() queries below a definite answer before
    // the first sync.
    for (const Row& row : {location_, progress_, bannerRow_, notice_, selection_}) setRowVisible(row, false);
}

ListToolFrame::Row ListToolFrame::addRow() {
    // The cast holds because the constructor installs a QVBoxLayout before the first row is added.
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

void ListToolFrame::place(const Row& row, QWidget* widget) {
    QLayout* layout = row.holder->layout();
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately. A widget placed again in its own row is spared. The old one goes through
    // deleteLater(), so it may be replaced from inside one of its own signals.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget(); old != widget) old->deleteLater();
        delete item;
    }
    // A null widget just empties the row.
    if (widget != nullptr) {
        widget->setParent(row.holder);
        layout->addWidget(widget);
        // Moving a widget to a new parent hides it, so it has to be shown again; whether it is
        // seen then depends on the holder.
        widget->show();
    }
}

void ListToolFrame::setLocationRow(QWidget* location) { place(location_, location); }
void ListToolFrame::setLocationRowVisible(bool visible) { setRowVisible(location_, visible); }

void ListToolFrame::setProgress(QWidget* progress) { place(progress_, progress); }
void ListToolFrame::setProgressVisible(bool visible) { setRowVisible(progress_, visible); }
// isHidden() reports the row's own flag, whereas isVisible() would be false for as long as the
// frame itself is off screen.
bool ListToolFrame::isProgressVisible() const { return !progress_.holder->isHidden(); }

void ListToolFrame::setStatus(const std::optional<QString>& message, StatusBanner::Undo onUndo) {
    // With failure F told over message A, a sync that brings A again shows "F A", while one that
    // brings B drops F and shows B alone. If there was no message, F stands alone until one
    // arrives.
    if (failure_ && message != failedOver_) failure_.reset();  // a newer outcome
    // The model's text is kept apart from the merged one, because reportFailure() must remember
    // what the model said, not what the banner showed; otherwise the next comparison would never
    // match.
    modelMessage_ = message;
    message_ = message;
    if (failure_) message_ = message ? *failure_ + QLatin1Char(' ') + *message : *failure_;
    undo_ = std::move(onUndo);
    showBanner();
}

void ListToolFrame::reportFailure(const QString& message) {
    failure_ = message;
    failedOver_ = modelMessage_;
    requestSync();
}

void ListToolFrame::reportFailuresOf(ExportButton* button) {
    connect(button, &ExportButton::failed, this, &ListToolFrame::reportFailure);
    connect(button, &ExportButton::written, this, [this] {
        // An export that succeeds with no failure on display changes nothing and asks for no sync.
        if (!failure_) return;
        failure_.reset();
        requestSync();
    });
}

void ListToolFrame::setDeletionProgress(const std::optional<DeletionBatch::Progress>& progress) {
    // Two empty values are equal too, so calls from sync() with no batch running end here.
    if (progress == deletion_) return;
    // Going from nothing to 1 of 3000 counts as a start, 1 to 2 does not, and the last count to
    // nothing is the end.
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
    // One arg() call with all three values fills the places in a single pass, so inserted text is
    // not searched for markers again.
    return QStringLiteral("%1 %2 sur %3")
        .arg(doing, QString::number(qulonglong(progress.handled)),
             QString::number(qulonglong(progress.total)));
}

void ListToolFrame::showBanner() {
    // The message and its undo stay stored under a running deletion, so the banner can return to
    // them without a new setStatus(). With neither source, the old text stays in the banner and
    // only the row is hidden.
    if (deletion_) {
        banner_->setMessage(progressText(*deletion_));
    } else if (message_) {
        banner_->setMessage(*message_, undo_);
    }
    setRowVisible(bannerRow_, deletion_.has_value() || message_.has_value());
}

void ListToolFrame::setStatus(const std::optional<QString>& message, bool undoable, StatusBanner::Undo undo) {
    setStatus(message, undoable ? std::move(undo) : StatusBanner::Undo{});
}

bool ListToolFrame::isStatusVisible() const { return !bannerRow_.holder->isHidden(); }

void ListToolFrame::setNotice(QWidget* notice) { place(notice_, notice); }
void ListToolFrame::setNoticeVisible(bool visible) { setRowVisible(notice_, visible); }
bool ListToolFrame::isNoticeVisible() const { return !notice_.holder->isHidden(); }

void ListToolFrame::setSelectionBar(QWidget* bar) { place(selection_, bar); }
void ListToolFrame::setSelectionBarVisible(bool visible) { setRowVisible(selection_, visible); }
bool ListToolFrame::isSelectionBarVisible() const { return !selection_.holder->isHidden(); }

void ListToolFrame::addContent(QWidget* widget) {
    // The check lets sync() call showContent() on every pass without adding the same page twice.
    if (content_->indexOf(widget) < 0) content_->addWidget(widget);
}

void ListToolFrame::showContent(QWidget* widget) {
    addContent(widget);
    content_->setCurrentWidget(widget);
}

QWidget* ListToolFrame::currentContent() const { return content_->currentWidget(); }

void ListToolFrame::showError(const QString& message) {
    // The error page is made on first use and then reused, so repeated errors change its text
    // rather than add pages to the stack.
    if (error_ == nullptr) {
        error_ = new ContentUnavailableView(QStringLiteral("exclamationmark.triangle"),
                                            QStringLiteral("Erreur"), message, content_);
        error_->setObjectName(QStringLiteral("errorView"));
    } else {
        error_->setDescription(message);
    }
    showContent(error_);
}

bool ListToolFrame::showStateContent(const ToolState& state, bool listed, QWidget* welcome,
                                     QWidget* scanning) {
    if (state.isIdle()) {
        showContent(welcome);
    } else if (state.isError()) {
        showError(state.message);
    } else if (state.isScanning() && !listed) {
        // Once the first entries arrive the same scanning state falls through to false, so the
        // list shows while the scan goes on.
        showContent(scanning);
    } else {
        return false;
    }
    return true;
}

}  // namespace quillmere
