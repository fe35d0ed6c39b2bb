#include <QCoreApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Shell/MainWindow.h"
#include "app/Style/Colors.h"
#include "app/Tools/Dashboard/DashboardView.h"
#include "app/Tools/Dashboard/DashboardViewModel.h"
#include "app/Tools/Dashboard/RingChart.h"
#include "core/FolderAnalyzer.h"
#include "tests/app/Tools/Dashboard/DashboardTestSupport.h"
#include "tests/app/shots/Shots.h"
#include "tests/app/support/FakeTools.h"
#include "tests/app/support/ScriptedStream.h"

namespace quillmere::shots {

namespace {

// A laptop with a second internal disk, a full backup disk and a USB key with a long label.
DashboardViewModel::VolumeSource sampleVolumes() {
    using testing::volume;
    const VolumeUsage system = volume("Système", "/", 512'000'000'000, 148'300'000'000, true);
    std::vector<VolumeUsage> all{
        system,
        volume("Données", "/srv/donnees", 2'000'000'000'000, 1'240'000'000'000, true),
        volume("Sauvegardes", "/media/camille/Sauvegardes", 4'000'000'000'000, 0, false),
        volume("CLÉ USB de Camille — photos & documents", "/media/camille/CLE", 64'000'000'000,
               63'100'000'000, false),
    };
    return {[all] { return all; }, [system] { return std::optional<VolumeUsage>(system); }};
}

FolderSummary sampleBreakdown() {
    return testing::summaryOf({
        {FileKind::video, 48'200'000'000, 61},
        {FileKind::image, 21'400'000'000, 18'400},
        {FileKind::archive, 9'100'000'000, 212},
        {FileKind::diskImage, 6'000'000'000, 3},
        {FileKind::code, 4'300'000'000, 96'000},
        {FileKind::audio, 3'050'000'000, 1'150},
        {FileKind::document, 2'500'000'000, 4'300},
        {FileKind::data, 900'000'000, 740},
        {FileKind::spreadsheet, 400'000'000, 120},
        {FileKind::other, 150'000'000, 9'800},
    });
}

enum class Analysis { none, scanning, breakdown, unreadableHome };

// Scrolls the page to its end once it is laid out (the layout settles over a few turns of the
// event loop after the window is shown).
void scrollToEnd(QWidget* window, int turns) {
    QTimer::singleShot(0, window, [window, turns] {
        auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("dashboardScroll"));
        if (scroll != nullptr) scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        if (turns > 1) scrollToEnd(window, turns - 1);
    });
}

// The real window with the Dashboard selected over a model of sample volumes; the other rows are
// stand-ins. The model belongs to the window.
QWidget* dashboardWindow(Analysis analysis) {
    DashboardViewModel::VolumeSource volumes = sampleVolumes();
    if (analysis == Analysis::unreadableHome)
        volumes.mainVolume = [] { return std::optional<VolumeUsage>(); };
    auto* model = new DashboardViewModel(volumes);
    testing::ScriptedAnalyses walks;
    model->setStreamSource(walks.source());

    std::vector<ToolDescriptor> tools = testing::sampleTools();
    tools.front() = {QStringLiteral("dashboard"), QStringLiteral("Tableau de bord"),
                     QStringLiteral("chart.pie"),
                     [model](SessionStore&) -> QWidget* { return new DashboardView(*model); }};
    auto* window = new MainWindow(tools);
    model->setParent(window);

    if (analysis == Analysis::scanning || analysis == Analysis::breakdown) {
        model->analyze(FilePath("/home/camille/Archives familiales"));
        walks.last().push(testing::scanningAt(12'288));
    }
    if (analysis == Analysis::breakdown) {
        walks.last().push(testing::doneWith(sampleBreakdown(), 110'592));
        walks.last().finish();
    }
    testing::deliverPending();
    // The analysis sits below the overview: show it as the user would after scrolling.
    if (analysis == Analysis::scanning || analysis == Analysis::breakdown) scrollToEnd(window, 3);
    return window;
}

// The volume ring magnified next to the geometry it must follow: the gap's edges 0.75 px either
// side of the boundary ray, the outer and inner circles, and the 4 px corner circles.
class RingGeometrySheet final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette().color(QPalette::Window));

        RingChart ring(200, 0.66);
        ring.setSlices({{QStringLiteral("Utilisé"), 75, Colors::accent(palette()), QString()},
                        {QStringLiteral("Libre"), 25, Colors::secondary(palette()), QString()}});
        const std::vector<QPainterPath> sectors = ring.sectorPaths();
        const std::vector<QColor> colors{Colors::accent(palette()), Colors::secondary(palette())};

        // Left: the whole ring at 2.5 times. Right: the twelve o'clock gap at 9 times.
        drawRing(painter, sectors, colors, QTransform::fromTranslate(20, 50).scale(2.5, 2.5));
        const QRect panel(width() - 310, 20, 290, height() - 40);
        const double scale = 9;
        const QPointF focus(100, 17);  // the middle of the band, on the boundary ray
        const QTransform zoom = QTransform::fromTranslate(panel.center().x() - scale * focus.x(),
                                                          panel.center().y() - scale * focus.y())
                                    .scale(scale, scale);
        painter.save();
        painter.setClipRect(panel);
        drawRing(painter, sectors, colors, zoom);
        drawGuides(painter, zoom);
        painter.restore();
    }

private:
    static void drawRing(QPainter& painter, const std::vector<QPainterPath>& sectors,
                         const std::vector<QColor>& colors, const QTransform& transform) {
        painter.save();
        painter.setTransform(transform);
        painter.setPen(Qt::NoPen);
        for (std::size_t i = 0; i < sectors.size(); ++i) painter.fillPath(sectors[i], colors[i]);
        painter.restore();
    }

    static void drawGuides(QPainter& painter, const QTransform& transform) {
        const QPointF centre(100, 100);
        const double gap = RingChart::angularInset / 2;
        const double corner = RingChart::cornerRadius;
        QPen pen(QColor(220, 40, 40));
        pen.setWidthF(0);  // cosmetic: one device pixel at any zoom
        painter.save();
        painter.setTransform(transform);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(pen);
        painter.drawLine(QPointF(100, 0), QPointF(100, 40));  // the boundary ray
        pen.setColor(QColor(30, 170, 60));
        painter.setPen(pen);
        for (double x : {100 - gap, 100 + gap}) painter.drawLine(QPointF(x, 0), QPointF(x, 40));
        painter.drawEllipse(centre, 100.0, 100.0);
        painter.drawEllipse(centre, 66.0, 66.0);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        for (double side : {-1.0, 1.0}) {
            const double x = 100 + side * (gap + corner);
            const double outerY = 100 - std::sqrt(std::pow(100 - corner, 2) - std::pow(gap + corner, 2));
            const double innerY = 100 - std::sqrt(std::pow(66 + corner, 2) - std::pow(gap + corner, 2));
            painter.drawEllipse(QPointF(x, outerY), corner, corner);
            painter.drawEllipse(QPointF(x, innerY), corner, corner);
        }
        painter.restore();
    }
};

const bool registered = [] {
    add({QStringLiteral("dashboard-overview"), [] { return dashboardWindow(Analysis::none); }});
    add({QStringLiteral("dashboard-scanning"), [] { return dashboardWindow(Analysis::scanning); }});
    add({QStringLiteral("dashboard-breakdown"), [] { return dashboardWindow(Analysis::breakdown); }});
    add({QStringLiteral("dashboard-unreadable"), [] { return dashboardWindow(Analysis::unreadableHome); }});
    add({QStringLiteral("dashboard-ring-geometry"), [] { return new RingGeometrySheet; }, {QSize(900, 600)}});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
