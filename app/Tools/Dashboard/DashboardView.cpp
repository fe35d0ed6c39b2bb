/*
 * Builds the disk overview page and keeps it in step with its model. The constructor makes the
 * fixed widgets once; after that the model's signals request a sync, which shows, hides and fills
 * them. Volume rows and legend rows are the exception: they are deleted and made again when their
 * data changes or a new palette marks them stale. Buttons call the model, and their effect comes
 * back through its signals. Resizes of the scrolled area, and each sync, decide which blocks lie
 * side by side and which are stacked.
 */
#include "app/Tools/Dashboard/DashboardView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/FileKindStyle.h"
#include "app/Platform/Platform.h"
#include "app/ScanProgressBar.h"
#include "app/Style/Colors.h"
#include "app/Style/DisplayText.h"
#include "app/Style/SymbolIcon.h"
#include "app/Style/Typography.h"
#include "app/Tools/Dashboard/CapacityBar.h"
#include "app/Tools/Dashboard/DashboardViewModel.h"
#include "app/Tools/Dashboard/RingChart.h"
#include "app/Widgets/ContentUnavailableView.h"
#include "app/Widgets/ElidedLabel.h"
#include "app/Widgets/Spinner.h"
#include "app/Widgets/ToolbarButton.h"
#include "app/Widgets/ToolbarLayout.h"
#include "core/SizeFormatter.h"

namespace quillmere {

namespace {

constexpr int pagePadding = 16;
constexpr int pageSpacing = 28;
constexpr QMargins toolbarPadding{16, 8, 16, 8};
constexpr int headerSymbolSize = 16;

constexpr int usageRingSide = 200;
constexpr double usageRingHole = 0.66;
constexpr double freeSliceOpacity = 0.25;
constexpr double freeDotOpacity = 0.4;
constexpr int statRowWidth = 220;
constexpr int dotSize = 10;
constexpr int volumeNameWidth = 140;
constexpr int volumeSizesWidth = 150;

constexpr int kindRingSide = 180;
constexpr double kindRingHole = 0.62;
constexpr int legendSymbolWidth = 20;
constexpr int legendSymbolSize = 15;
constexpr int legendNameWidth = 110;
constexpr int legendPercentWidth = 40;
constexpr int legendSizeWidth = 80;

// The widths the two side-by-side blocks need; a narrower page puts their parts one under the other.
constexpr int breakdownSpacing = 24;
// The spacing arrangeForWidth() falls back to when a block fits side by side only with a smaller
// gap.
constexpr int tightSpacing = 12;
// 200 + 28 + 220 = 448. arrangeForWidth() compares the page's width with this sum, so changing one
// of the three moves the point where the block folds.
constexpr int mainVolumeRowWidth = usageRingSide + pageSpacing + statRowWidth;
// 180 + 24 + 20 + 110 + 40 + 80 + 32 = 486. The final 4 * 8 leaves room for the gaps in a legend
// row and has to follow the spacing set in makeLegendRow().
constexpr int breakdownRowWidth = kindRingSide + breakdownSpacing + legendSymbolWidth + legendNameWidth +
                                  legendPercentWidth + legendSizeWidth + 4 * 8;

QString sizeText(int64_t bytes) { return QString::fromStdString(SizeFormatter::string(bytes)); }

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with an opacity
// of 0.4 ends at 0.2.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The pixmap is allocated in device pixels but painted in logical ones: at a ratio of 2 it holds
// 20 by 20 pixels, while the ellipse is still drawn as 10 by 10. The ratio must be set before the
// painter is opened for that to hold.
QPixmap dot(const QColor& color, qreal ratio) {
    QPixmap result(QSize(dotSize, dotSize) * ratio);
    result.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so the corners around the disc have to be cleared.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, dotSize, dotSize));
    return result;
}

QFont weighted(QFont font, QFont::Weight weight) {
    font.setWeight(weight);
    return font;
}

// Digits of equal width keep figures lined up between rows and stop a running count from shifting
// the text after it.
QFont digits(TextStyle style) { return Typography::monospacedDigits(Typography::font(style)); }

// A header label: a symbol and a headline text.
QWidget* headerLabel(const QString& text, QLabel*& symbol, QWidget* parent) {
    auto* result = new QWidget(parent);
    auto* layout = new QHBoxLayout(result);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The symbol label is returned empty through the reference; applyColors() gives it its pixmap,
    // which depends on the palette.
    symbol = new QLabel(result);
    symbol->setFixedSize(headerSymbolSize, headerSymbolSize);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(Typography::label(text, TextStyle::Headline, result), 0, Qt::AlignVCenter);
    return result;
}

// Deletes the rows a list layout holds, before it is filled again.
void removeRows(QLayout* rows) {
    // takeAt() only detaches the item, so both the widget and the item are deleted here. The
    // widget goes first because it is reached through the item. Rows must be plain widgets: the
    // contents of a nested layout would not be deleted.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

ToolbarButton* symbolButton(const QString& symbol, const QString& text, const QString& name,
                            QWidget* parent) {
    auto* button = new ToolbarButton(SymbolIcon::icon(symbol), text, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

DashboardView::DashboardView(DashboardViewModel& model, QWidget* parent) : ToolPage(parent), model_(model) {
    setTitle(QStringLiteral("Tableau de bord"));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("dashboardScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, so narrowing the window narrows the page and the blocks
    // can fold.
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);  // Tab goes to its buttons, which it scrolls into view
    scroll_->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    // The scroll area now owns the page and everything placed on it.
    scroll_->setWidget(page);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    pageLayout->setSpacing(pageSpacing);

    unreadable_ = new ContentUnavailableView(QStringLiteral("externaldrive.badge.xmark"),
                                             QStringLiteral("Disque illisible"),
                                             QStringLiteral("Impossible de lire l'espace disque."), page);
    unreadable_->setObjectName(QStringLiteral("unreadableDisk"));
    pageLayout->addWidget(unreadable_);
    mainVolumeBlock_ = makeMainVolumeBlock();
    // The make functions create their block under this view; it is moved under the page so that it
    // scrolls with the rest.
    mainVolumeBlock_->setParent(page);
    pageLayout->addWidget(mainVolumeBlock_);
    otherVolumes_ = makeOtherVolumes();
    otherVolumes_->setParent(page);
    pageLayout->addWidget(otherVolumes_);
    pageLayout->addWidget(makeDivider(page));
    QWidget* analysis = makeAnalysisSection();
    analysis->setParent(page);
    pageLayout->addWidget(analysis);
    pageLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar has to be made before the tab order is set below, because that chain starts at
    // refreshButton_.
    layout->addWidget(makeToolbar());
    layout->addWidget(makeDivider(this));
    layout->addWidget(scroll_, 1);

    // All six signals lead to one request, so sync() does not know what changed and has to compare
    // or refill. The list deduces a single pointer type, so a signal with other parameters cannot
    // simply be added to it.
    for (auto signal :
         {&DashboardViewModel::volumesChanged, &DashboardViewModel::mainVolumeChanged,
          &DashboardViewModel::analysisStateChanged, &DashboardViewModel::summaryChanged,
          &DashboardViewModel::analysisScannedChanged, &DashboardViewModel::analyzedFolderChanged}) {
        connect(&model_, signal, this, &DashboardView::requestSync);
    }
    // Installed once the blocks exist, because a resize leads to arrangeForWidth(), which uses
    // their layouts.
    scroll_->viewport()->installEventFilter(this);
    // Tab follows the page from top to bottom, the toolbar (made later) first.
    QWidget* previous = refreshButton_;
    for (QWidget* control : scroll_->widget()->findChildren<QWidget*>()) {
        // Labels and plain containers do not take Tab and are left out of the chain.
        if ((control->focusPolicy() & Qt::TabFocus) == 0) continue;
        setTabOrder(previous, control);
        previous = control;
    }
    // This needs the labels and dividers collected by the make functions, so it cannot move above
    // them.
    applyColors();
    syncNow();
}

QWidget* DashboardView::makeToolbar() {
    auto* toolbar = new QWidget(this);
    auto* layout = new ToolbarLayout(toolbar);
    layout->setContentsMargins(toolbarPadding);
    layout->setSpacing(8);
    layout->insertWidget(ToolbarLayout::Group::leading, -1,
                         headerLabel(QStringLiteral("Vue d'ensemble du disque"), toolbarSymbol_, toolbar));
    refreshButton_ = symbolButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Actualiser"),
                                  QStringLiteral("refreshButton"), toolbar);
    refreshButton_->setToolTip(QStringLiteral("Recharger l'espace disque (instantané)"));
    connect(refreshButton_, &QPushButton::clicked, &model_, &DashboardViewModel::refresh);
    layout->insertWidget(ToolbarLayout::Group::trailing, -1, refreshButton_);
    return toolbar;
}

// A positive width fixes the line's length; otherwise the layout stretches it. Each divider is
// kept in dividers_ for applyColors() to colour, so one made here must live as long as the view
// and must not go into a row that gets rebuilt.
QFrame* DashboardView::makeDivider(QWidget* parent, int width) {
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    if (width > 0) divider->setFixedWidth(width);
    dividers_.push_back(divider);
    return divider;
}

// Hands the dot and value labels back through the references, so the caller's members point at
// them. Both start empty: applyColors() paints the dot and syncOverview() writes the value. The
// value's object name derives from the row's, so "used" gives "usedValue".
QWidget* DashboardView::makeStatRow(QWidget* parent, const QString& name, const QString& label,
                                    QLabel*& dotLabel, QLabel*& value) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    row->setFixedWidth(statRowWidth);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    dotLabel = new QLabel(row);
    dotLabel->setFixedSize(dotSize, dotSize);
    QLabel* text = Typography::label(label, TextStyle::Body, row);
    statLabels_.push_back(text);
    value = Typography::label(QString(), TextStyle::Body, row);
    value->setObjectName(name + QStringLiteral("Value"));
    value->setFont(Typography::monospacedDigits(weighted(Typography::font(TextStyle::Body), QFont::Medium)));
    layout->addWidget(dotLabel, 0, Qt::AlignVCenter);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(value, 0, Qt::AlignVCenter);
    return row;
}

QWidget* DashboardView::makeMainVolumeBlock() {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("mainVolume"));
    auto* layout = new QHBoxLayout(block);
    // Kept because arrangeForWidth() later changes this layout's direction and spacing.
    mainVolumeLayout_ = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(pageSpacing);

    usageRing_ = new RingChart(usageRingSide, usageRingHole, block);
    usageRing_->setObjectName(QStringLiteral("usageRing"));
    usageRing_->setAccessibleName(QStringLiteral("Espace du disque"));
    // This layout sits on the ring itself, and the equal stretches above and below its labels
    // centre them in the hole.
    auto* centre = new QVBoxLayout(usageRing_);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(2);
    centreFree_ = Typography::label(QString(), TextStyle::Title2, usageRing_);
    centreFree_->setObjectName(QStringLiteral("centreFree"));
    centreFree_->setFont(
        Typography::monospacedDigits(weighted(Typography::font(TextStyle::Title2), QFont::Bold)));
    centreCaption_ = Typography::label(QStringLiteral("libres"), TextStyle::Caption, usageRing_);
    centrePercent_ = Typography::label(QString(), TextStyle::Caption2, usageRing_);
    centrePercent_->setObjectName(QStringLiteral("centrePercent"));
    centrePercent_->setFont(digits(TextStyle::Caption2));
    centre->addStretch(1);
    for (QLabel* label : {centreFree_, centreCaption_, centrePercent_})
        centre->addWidget(label, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    layout->addWidget(usageRing_, 0, Qt::AlignTop | Qt::AlignLeft);

    auto* stats = new QVBoxLayout;
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(12);
    volumeName_ = new ElidedLabel(QString(), block);
    volumeName_->setObjectName(QStringLiteral("volumeName"));
    volumeName_->setFont(weighted(Typography::font(TextStyle::Title3), QFont::DemiBold));
    stats->addWidget(volumeName_);
    stats->addWidget(
        makeStatRow(block, QStringLiteral("used"), QStringLiteral("Utilisé"), usedDot_, usedValue_));
    stats->addWidget(
        makeStatRow(block, QStringLiteral("free"), QStringLiteral("Libre"), freeDot_, freeValue_));
    stats->addWidget(makeDivider(block, statRowWidth));
    stats->addWidget(makeStatRow(block, QStringLiteral("total"), QStringLiteral("Capacité totale"), totalDot_,
                                 totalValue_));
    layout->addLayout(stats);
    layout->setAlignment(stats, Qt::AlignTop | Qt::AlignLeft);
    // The stretch absorbs the space left over, so the ring and the figures stay together at the
    // start of the block.
    layout->addStretch(1);
    return block;
}

QWidget* DashboardView::makeOtherVolumes() {
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("otherVolumes"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(Typography::label(QStringLiteral("Autres volumes"), TextStyle::Headline, block));
    // The rows have a layout of their own, apart from the title, so removeRows() can empty it
    // without deleting the title.
    otherVolumeRows_ = new QVBoxLayout;
    otherVolumeRows_->setContentsMargins(0, 0, 0, 0);
    otherVolumeRows_->setSpacing(10);
    layout->addLayout(otherVolumeRows_);
    return block;
}

// The row is a snapshot: its figures, colours and symbol are fixed when it is made. A change in
// the volume or the palette is shown by making a new row, which syncOtherVolumes() takes care of.
QWidget* DashboardView::makeVolumeRow(const VolumeUsage& volume) {
    const QColor secondary = Colors::secondary(palette());
    // Made without a parent; adding it to the rows' layout gives it one.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("volumeRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* symbol = new QLabel(row);
    symbol->setFixedSize(headerSymbolSize, headerSymbolSize);
    symbol->setPixmap(SymbolIcon::pixmap(volume.isInternal ? "internaldrive" : "externaldrive",
                                         headerSymbolSize, secondary, devicePixelRatioF()));
    symbol->setObjectName(QString::fromLatin1(volume.isInternal ? "internaldrive" : "externaldrive"));

    auto* name = new ElidedLabel(DisplayText::of(volume.name), row);
    name->setObjectName(QStringLiteral("volumeRowName"));
    name->setFixedWidth(volumeNameWidth);
    name->setFont(Typography::font(TextStyle::Body));

    auto* bar = new CapacityBar(volume.usedFraction(), row);
    bar->setObjectName(QStringLiteral("capacityBar"));
    bar->setAccessibleName(DisplayText::of(volume.name));

    QLabel* sizes =
        Typography::label(sizeText(volume.usedBytes()) + QStringLiteral(" / ") + sizeText(volume.totalBytes),
                          TextStyle::Caption, row, secondary);
    sizes->setObjectName(QStringLiteral("volumeRowSizes"));
    sizes->setFont(digits(TextStyle::Caption));
    sizes->setFixedWidth(volumeSizesWidth);
    sizes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Gives assistive tools the same figures as the text beside the bar, which itself only paints
    // a shape.
    bar->setAccessibleDescription(sizes->text());

    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(name, 0, Qt::AlignVCenter);
    // The only part with a stretch factor. The fixed parts and three gaps take 16 + 140 + 150 + 30
    // = 336, so a row 500 wide leaves the bar 164.
    layout->addWidget(bar, 1, Qt::AlignVCenter);
    layout->addWidget(sizes, 0, Qt::AlignVCenter);
    return row;
}

// Creates the widgets for every state of the analysis at once: hint, progress, breakdown, empty
// text and error. syncAnalysis() then shows the one that fits the state, so switching states
// creates and deletes none of these five.
QWidget* DashboardView::makeAnalysisSection() {
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("analysisSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    // The title and the buttons; on a page too narrow for one line the buttons go under the title.
    auto* header = new QHBoxLayout;
    // Kept because arrangeForWidth() puts the buttons under the title when the line is too short.
    analysisHeaderLayout_ = header;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    analysisTitle_ = headerLabel(QStringLiteral("Répartition par type"), analysisSymbol_, section);
    header->addWidget(analysisTitle_, 0, Qt::AlignVCenter);
    analysisButtons_ = new QWidget(section);
    auto* buttons = new QHBoxLayout(analysisButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // Pushes the buttons to the right edge, both beside the title and on a line of their own.
    buttons->addStretch(1);
    stopButton_ = symbolButton(QStringLiteral("stop.circle"), QStringLiteral("Arrêter"),
                               QStringLiteral("stopAnalysisButton"), analysisButtons_);
    connect(stopButton_, &QPushButton::clicked, &model_, &DashboardViewModel::cancelAnalysis);
    analyzeButton_ = symbolButton(QStringLiteral("folder.badge.plus"), QStringLiteral("Analyser un dossier…"),
                                  QStringLiteral("analyzeFolderButton"), analysisButtons_);
    // Goes through this view and not straight to the model, because a folder has to be chosen
    // first.
    connect(analyzeButton_, &QPushButton::clicked, this, &DashboardView::chooseFolder);
    // Whole or under the title: this header wraps rather than shortening its buttons.
    for (ToolbarButton* button : {stopButton_, analyzeButton_})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(stopButton_, 0, Qt::AlignVCenter);
    buttons->addWidget(analyzeButton_, 0, Qt::AlignVCenter);
    header->addWidget(analysisButtons_, 1);
    layout->addLayout(header);

    hint_ = Typography::label(
        QStringLiteral(
            "Optionnel : choisissez un dossier pour voir quels types de fichiers occupent le plus de place."),
        TextStyle::Callout, section);
    hint_->setObjectName(QStringLiteral("analysisHint"));
    hint_->setWordWrap(true);
    layout->addWidget(hint_);

    scanningRow_ = new QWidget(section);
    scanningRow_->setObjectName(QStringLiteral("analysisProgress"));
    auto* scanning = new QHBoxLayout(scanningRow_);
    scanning->setContentsMargins(0, 0, 0, 0);
    scanning->setSpacing(8);
    spinner_ = new Spinner(Spinner::Size::small, scanningRow_);
    scanningText_ = Typography::label(QString(), TextStyle::Body, scanningRow_);
    scanningText_->setObjectName(QStringLiteral("analysisProgressText"));
    scanningText_->setFont(digits(TextStyle::Body));
    scanning->addWidget(spinner_, 0, Qt::AlignVCenter);
    scanning->addWidget(scanningText_, 0, Qt::AlignVCenter);
    scanning->addStretch(1);
    layout->addWidget(scanningRow_);

    breakdown_ = new QWidget(section);
    breakdown_->setObjectName(QStringLiteral("typeBreakdown"));
    auto* breakdown = new QHBoxLayout(breakdown_);
    // Kept for arrangeForWidth(), which stacks the legend under the ring on a narrow page.
    breakdownLayout_ = breakdown;
    breakdown->setContentsMargins(0, 0, 0, 0);
    breakdown->setSpacing(breakdownSpacing);
    kindRing_ = new RingChart(kindRingSide, kindRingHole, breakdown_);
    kindRing_->setObjectName(QStringLiteral("kindRing"));
    kindRing_->setAccessibleName(QStringLiteral("Répartition par type"));
    breakdown->addWidget(kindRing_, 0, Qt::AlignTop | Qt::AlignLeft);
    legendRows_ = new QVBoxLayout;
    legendRows_->setContentsMargins(0, 0, 0, 0);
    legendRows_->setSpacing(6);
    // The legend takes the width the ring leaves, and the stretch inside each row then moves the
    // percentage and size to the right edge.
    breakdown->addLayout(legendRows_, 1);
    breakdown->setAlignment(legendRows_, Qt::AlignTop);
    layout->addWidget(breakdown_);

    emptyText_ = Typography::label(QString(), TextStyle::Callout, section);
    emptyText_->setObjectName(QStringLiteral("analysisEmpty"));
    emptyText_->setWordWrap(true);
    layout->addWidget(emptyText_);

    errorText_ = Typography::label(QString(), TextStyle::Callout, section);
    errorText_->setObjectName(QStringLiteral("analysisError"));
    errorText_->setWordWrap(true);
    layout->addWidget(errorText_);
    return section;
}

// Like a volume row, a legend row is fixed once made: the tint is painted into its symbol, so a
// new palette needs a new row.
QWidget* DashboardView::makeLegendRow(const CategorySize& category) {
    const QColor tint = FileKindStyle::tint(category.kind, palette());
    const QColor secondary = Colors::secondary(palette());
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("legendRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* symbol = new QLabel(row);
    symbol->setObjectName(QStringLiteral("legendSymbol"));
    symbol->setFixedWidth(legendSymbolWidth);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(SymbolIcon::pixmap(QString::fromLatin1(category.kind.symbolName()), legendSymbolSize,
                                         tint, devicePixelRatioF()));

    QLabel* name = Typography::label(FileKindStyle::displayName(category.kind), TextStyle::Body, row);
    name->setObjectName(QStringLiteral("legendName"));
    name->setFixedWidth(legendNameWidth);

    QLabel* percent =
        Typography::label(QString::number(sharePercent(model_.fraction(category))) + QStringLiteral(" %"),
                          TextStyle::Caption, row, secondary);
    percent->setObjectName(QStringLiteral("legendPercent"));
    percent->setFont(digits(TextStyle::Caption));
    percent->setFixedWidth(legendPercentWidth);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QLabel* size = Typography::label(sizeText(category.totalBytes), TextStyle::Body, row);
    size->setObjectName(QStringLiteral("legendSize"));
    size->setFont(digits(TextStyle::Body));
    size->setFixedWidth(legendSizeWidth);
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(name, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(percent, 0, Qt::AlignVCenter);
    layout->addWidget(size, 0, Qt::AlignVCenter);
    return row;
}

void DashboardView::sync() {
    syncOverview();
    syncAnalysis();
    // The arrangement comes last because the header's width depends on which buttons the lines
    // above made visible. It is skipped while no resize has given a usable page width.
    if (pageWidth_ > 0) arrangeForWidth(pageWidth_);
}

// Recolours the widgets that last as long as the view. Volume rows, legend rows and ring slices
// are not touched here; they take the new colours during the sync that changeEvent() requests.
void DashboardView::applyColors() {
    const QPalette& colors = palette();
    const QColor secondary = Colors::secondary(colors);
    const QColor text = colors.color(QPalette::WindowText);
    const qreal ratio = devicePixelRatioF();
    for (QFrame* divider : dividers_)
        Typography::setTextColor(divider, Colors::named(NamedColor::Separator, colors));
    toolbarSymbol_->setPixmap(SymbolIcon::pixmap("externaldrive", headerSymbolSize, text, ratio));
    analysisSymbol_->setPixmap(SymbolIcon::pixmap("chart.pie", headerSymbolSize, text, ratio));
    for (QLabel* label : statLabels_) Typography::setTextColor(label, secondary);
    Typography::setTextColor(centreCaption_, secondary);
    Typography::setTextColor(centrePercent_, Colors::named(NamedColor::TertiaryLabel, colors));
    usedDot_->setPixmap(dot(Colors::accent(colors), ratio));
    freeDot_->setPixmap(dot(withOpacity(secondary, freeDotOpacity), ratio));
    // An invisible dot of the same size keeps the total's label in line with the two above it.
    totalDot_->setPixmap(dot(Qt::transparent, ratio));
    for (QLabel* label : {hint_, scanningText_, emptyText_}) Typography::setTextColor(label, secondary);
    Typography::setTextColor(errorText_, Colors::readable(Colors::named(NamedColor::Red, colors), colors));
}

void DashboardView::syncOverview() {
    const std::optional<VolumeUsage>& main = model_.mainVolume();
    unreadable_->setVisible(!main);
    mainVolumeBlock_->setVisible(main.has_value());
    if (!main) {
        // Leaving early also keeps syncOtherVolumes() from running, which dereferences the main
        // volume. The old figures stay in the hidden block.
        otherVolumes_->setVisible(false);
        return;
    }
    const QPalette& colors = palette();
    // The slices carry plain byte counts, not percentages. They are set on every sync with the
    // current palette's colours, so the ring needs no stale flag as the rows do.
    usageRing_->setSlices({
        {QStringLiteral("Utilisé"), double(main->usedBytes()), Colors::accent(colors),
         sizeText(main->usedBytes())},
        {QStringLiteral("Libre"), double(main->availableBytes),
         withOpacity(Colors::secondary(colors), freeSliceOpacity), sizeText(main->availableBytes)},
    });
    centreFree_->setText(sizeText(main->availableBytes));
    centrePercent_->setText(QString::number(usedPercent(*main)) + QStringLiteral(" % utilisé"));
    volumeName_->setText(DisplayText::of(main->name));
    usedValue_->setText(sizeText(main->usedBytes()));
    freeValue_->setText(sizeText(main->availableBytes));
    totalValue_->setText(sizeText(main->totalBytes));
    syncOtherVolumes();
}

// Requires a main volume, which syncOverview() has checked before calling.
void DashboardView::syncOtherVolumes() {
    const std::vector<VolumeUsage>& volumes = model_.volumes();
    const VolumeUsage& main = *model_.mainVolume();
    // The block counts the whole list, so one volume other than the main one shows nothing.
    otherVolumes_->setVisible(volumes.size() >= 2);
    std::vector<VolumeUsage> others;
    for (const VolumeUsage& volume : volumes) {
        // Volumes are told apart by their url, since two of them may carry the same name.
        if (volume.url != main.url) others.push_back(volume);
    }
    // Syncs also come from the analysis, for instance as its file count climbs. Comparing with the
    // list last shown keeps those from deleting and making the same rows again.
    if (!volumeRowsStale_ && others == shownOtherVolumes_) return;
    removeRows(otherVolumeRows_);
    for (const VolumeUsage& volume : others) otherVolumeRows_->addWidget(makeVolumeRow(volume));
    // The move empties others, so it has to follow the loop that makes the rows.
    shownOtherVolumes_ = std::move(others);
    volumeRowsStale_ = false;
}

void DashboardView::syncAnalysis() {
    using Kind = DashboardViewModel::AnalysisState::Kind;
    const DashboardViewModel::AnalysisState& state = model_.analysisState();
    const std::optional<FolderSummary>& summary = model_.summary();
    const bool scanning = state.kind() == Kind::scanning;
    // A finished analysis with no summary or no categories counts as empty and shows emptyText_ in
    // place of the breakdown. Requiring the loaded state also keeps a summary from showing during
    // a scan or after an error.
    const bool hasBreakdown = state.kind() == Kind::loaded && summary && !summary->categories.empty();

    stopButton_->setVisible(scanning);
    // No second analysis can be started from here while one runs; the stop button is shown
    // meanwhile.
    analyzeButton_->setEnabled(!scanning);
    hint_->setVisible(state.kind() == Kind::none);
    scanningRow_->setVisible(scanning);
    scanningText_->setText(QStringLiteral("Analyse… ") + QString::number(model_.analysisScanned()) +
                           QStringLiteral(" fichiers"));
    breakdown_->setVisible(hasBreakdown);
    emptyText_->setVisible(state.kind() == Kind::loaded && !hasBreakdown);
    emptyText_->setText(QStringLiteral("Aucun fichier à analyser dans « ") + model_.analyzedFolder() +
                        QStringLiteral(" »."));
    errorText_->setVisible(state.kind() == Kind::error);
    errorText_->setText(state.message());
    // hasBreakdown guarantees the summary that syncBreakdown() dereferences.
    if (hasBreakdown) syncBreakdown();
}

void DashboardView::syncBreakdown() {
    const FolderSummary& summary = *model_.summary();
    // An unchanged summary leaves the ring and legend alone. legendStale_ overrides this after a
    // palette change, when the data is the same but the tints are not.
    if (!legendStale_ && shownSummary_ == summary) return;
    std::vector<RingChart::Slice> slices;
    for (const CategorySize& category : summary.categories) {
        // Slices and legend rows are made from the same list, in the same order and with the same
        // tint, which is what lets the legend explain the ring.
        slices.push_back({FileKindStyle::displayName(category.kind), double(category.totalBytes),
                          FileKindStyle::tint(category.kind, palette()), sizeText(category.totalBytes)});
    }
    kindRing_->setSlices(std::move(slices));
    removeRows(legendRows_);
    for (const CategorySize& category : summary.categories) legendRows_->addWidget(makeLegendRow(category));
    // Remembered only once both the ring and the legend show it, so the next comparison is against
    // what is on screen.
    shownSummary_ = summary;
    legendStale_ = false;
}

void DashboardView::chooseFolder() {
    // The callback holds a guarded pointer to the model and does not capture the view. If the
    // model is destroyed before the choice arrives, the pointer is null and the choice is dropped.
    QPointer<DashboardViewModel> model(&model_);
    Platform::current().chooseFolder(this, [model](const FolderChoice& choice) {
        if (model) model->handleImport(choice);
    });
}

// The first show counts as a visit too, so the constructor has no need to load the capacities.
void DashboardView::showEvent(QShowEvent* event) {
    ToolPage::showEvent(event);
    // Each visit reads the capacities again; a window coming back from the task bar does not.
    if (!event->spontaneous()) model_.refresh();
}

bool DashboardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // The page's margins are taken off: a viewport 480 wide leaves 480 - 32 = 448, just enough
        // for the main volume's block at full spacing.
        pageWidth_ = scroll_->viewport()->width() - 2 * pagePadding;
        arrangeForWidth(pageWidth_);
    }
    // The resize is only observed; the base class decides whether the event goes on to the
    // viewport.
    return ToolPage::eventFilter(watched, event);
}

void DashboardView::arrangeForWidth(int pageWidth) {
    // Side by side where both fit, closer together where they nearly do, else one under the
    // other, so nothing is cut at the right edge of a narrow window.
    const auto arrange = [pageWidth](QBoxLayout* layout, int rowWidth, int spacing) {
        // For the main volume this is 448 - 28 + 12 = 432, and for the breakdown 486 - 24 + 12 =
        // 474.
        const int tightRowWidth = rowWidth - spacing + tightSpacing;
        layout->setDirection(pageWidth >= tightRowWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // With the main volume's numbers, a page 448 wide or more uses 28 side by side, one 440
        // wide uses 12 side by side, and one 431 wide is stacked and goes back to 28 between the
        // parts.
        layout->setSpacing(pageWidth >= rowWidth || pageWidth < tightRowWidth ? spacing : tightSpacing);
    };
    arrange(mainVolumeLayout_, mainVolumeRowWidth, pageSpacing);
    arrange(breakdownLayout_, breakdownRowWidth, breakdownSpacing);
    // The header's width depends on which buttons show, so this runs after every sync too.
    const int headerWidth = analysisTitle_->sizeHint().width() + analysisHeaderLayout_->spacing() +
                            analysisButtons_->sizeHint().width();
    // A hidden stop button adds nothing to the size hint, so the header may fold when an analysis
    // starts and unfold when it ends, at the same page width.
    analysisHeaderLayout_->setDirection(pageWidth >= headerWidth ? QBoxLayout::LeftToRight
                                                                 : QBoxLayout::TopToBottom);
}

void DashboardView::changeEvent(QEvent* event) {
    ToolPage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
        // Both flags are set before the sync is requested. The data has not changed, so without
        // them the sync would return early and keep rows in the old colours.
        volumeRowsStale_ = true;
        legendStale_ = true;
        requestSync();
    }
}

int DashboardView::usedPercent(const VolumeUsage& volume) {
    // A volume that reports no capacity counts as 0 % used, so no share of a zero total is ever
    // asked for.
    if (volume.totalBytes < 1) return 0;
    return ScanProgressBar::percent(volume.usedFraction());
}

// Uses the same conversion as usedPercent(), so both percentages on the page are rounded alike.
int DashboardView::sharePercent(double fraction) { return ScanProgressBar::percent(fraction); }

}  // namespace quillmere
