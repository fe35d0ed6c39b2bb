/*
 * Shows the title and search field of whichever page was last given to showPage. Page signals
 * update the strip, and the field's textChanged sends edits back to the page; comparing texts
 * before setText keeps that circle from running on. Only one page is followed at a time, through
 * connections that are dropped at the next showPage. The page is not owned, and its QPointer turns
 * null if it is destroyed.
 */
#include "app/Shell/HeaderStrip.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "app/Shell/ToolPage.h"
#include "app/Style/Colors.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"

namespace quillmere {

HeaderStrip::HeaderStrip(QWidget* parent) : QWidget(parent) {
    setFixedHeight(stripHeight);
    setAutoFillBackground(false);

    QFont titleFont = Typography::font(TextStyle::Title3);
    titleFont.setWeight(QFont::DemiBold);
    title_ = Typography::label(QString(), TextStyle::Title3, this);
    title_->setFont(titleFont);
    title_->setMinimumWidth(0);
    // The layout ignores the title's preferred width, so a long title can't widen the column; its
    // stretch gives it what the field leaves.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    search_ = new QLineEdit(this);
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(240);
    search_->setFont(Typography::font(TextStyle::Body));
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    // The field's symbol and its clear button read as buttons to screen readers: named.
    searchIcon_->setText(QStringLiteral("Filtrer"));
    // This is Qt's internal name for the action; if it isn't found, the button just keeps no text.
    if (auto* clear = search_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("Effacer le filtre"));
    updateColors();
    search_->hide();
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (page_) page_->setSearchText(text);
    });

    auto* layout = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the children off the row where the hairline is painted.
    layout->setContentsMargins(16, 0, 12, 1);
    layout->setSpacing(12);
    layout->addWidget(title_, 1);
    layout->addWidget(search_, 0, Qt::AlignVCenter);
}

QString HeaderStrip::title() const { return title_->text(); }

void HeaderStrip::setTitle(const QString& title) { title_->setText(title); }

void HeaderStrip::showPage(ToolPage* page, const QString& fallbackTitle) {
    // Otherwise a page left behind would still change the title, and showing the same page twice
    // would connect it twice.
    for (const auto& connection : pageConnections_) disconnect(connection);
    pageConnections_.clear();
    // Set before updateSearch fills the field, because textChanged goes to page_: the old page
    // would otherwise receive the new page's text.
    page_ = page;
    fallbackTitle_ = fallbackTitle;

    if (page == nullptr) {
        setTitle(fallbackTitle);
        updateSearch();
        return;
    }
    // Captures only the strip, so the copy kept by the connection stays valid after this call and
    // reads the current fallback title.
    auto showTitle = [this](const QString& title) { setTitle(title.isEmpty() ? fallbackTitle_ : title); };
    showTitle(page->title());
    pageConnections_.push_back(connect(page, &ToolPage::titleChanged, this, showTitle));
    pageConnections_.push_back(
        connect(page, &ToolPage::searchPromptChanged, this, [this] { updateSearch(); }));
    pageConnections_.push_back(connect(page, &ToolPage::searchTextChanged, this, [this](const QString& text) {
        // When the edit came from the field, the texts already match. Setting it again would move
        // the cursor to the end while the user types.
        if (search_->text() != text) search_->setText(text);
    }));
    updateSearch();
}

void HeaderStrip::updateSearch() {
    if (!page_ || !page_->hasSearch()) {
        // The hidden field keeps its old text; it is compared with the page's text before it is
        // shown again.
        search_->hide();
        return;
    }
    search_->setPlaceholderText(page_->searchPrompt());
    search_->setAccessibleName(page_->searchPrompt());  // a placeholder is no name
    // Sending the page its own text back changes nothing.
    if (search_->text() != page_->searchText()) search_->setText(page_->searchText());
    search_->show();
}

void HeaderStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icon is drawn in a palette colour, so it has to be made again when the palette changes.
    if (event->type() == QEvent::PaletteChange) updateColors();
}

void HeaderStrip::updateColors() {
    searchIcon_->setIcon(SymbolIcon::icon("magnifyingglass", Colors::secondary(palette())));
}

void HeaderStrip::paintEvent(QPaintEvent*) {
    // The column behind shows through; only the hairline is the strip's own.
    QPainter painter(this);
    // With a height of 52 this is row 51, the strip's last.
    painter.fillRect(QRect(0, stripHeight - 1, width(), 1), Colors::named(NamedColor::Separator, palette()));
}

}  // namespace quillmere
