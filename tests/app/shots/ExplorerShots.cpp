/*
 * Sets up shots of single explorer parts without a main window: a treemap, a long and a short
 * breadcrumb, and the scan progress bar in three states. The widgets are made straight from fixed
 * data, so no model or stream is involved. Where a part has to be seen at particular sizes, the
 * shot passes them to `add`.
 */
#include <QFrame>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <vector>

#include "app/Breadcrumb.h"
#include "app/ScanProgressBar.h"
#include "app/TreemapView.h"
#include "tests/app/shots/Shots.h"

namespace quillmere::shots {

namespace {

// The date is not set and keeps the default that Entry gives it.
Entry entry(const std::string& name, int64_t size, bool isDirectory = false) {
    Entry result;
    result.url = FilePath("/home/camille/" + name);
    result.name = name;
    result.sizeBytes = size;
    result.isDirectory = isDirectory;
    return result;
}

// A home folder: a few large children of every kind, then a long tail of small files that the
// map folds into one tile.
std::vector<Entry> homeFolder() {
    // These are not in order of size, as 6'100'000'000 stands before 12'300'000'000, so the map
    // cannot lean on sorted input.
    std::vector<Entry> entries{
        entry("Vidéos", 48'000'000'000, true),
        entry("Photos", 31'500'000'000, true),
        entry("Ubuntu 24.04 desktop amd64.iso", 6'100'000'000),
        entry("Projets", 12'300'000'000, true),
        entry("archive-2023.tar.gz", 4'200'000'000),
        entry("Musique", 7'800'000'000, true),
        entry("concert.flac", 1'900'000'000),
        entry("vacances.mov", 3'400'000'000),
        entry("Tom & Jerry <intégrale>.mkv", 2'700'000'000),
        entry("budget.xlsx", 850'000'000),
        entry("mesures.csv", 640'000'000),
        entry("rapport annuel définitif (v3).pdf", 420'000'000),
        entry("main.cpp", 260'000'000),
        entry("IMG_2041.heic", 190'000'000),
        entry("notes.txt", 120'000'000),
        entry(".cache", 980'000'000, true),
    };
    // Sizes go from 40'000'000 down to 16'400'000 at i = 59, all below the smallest named entry of
    // 120'000'000. With the 16 named ones the map gets 76 entries.
    for (int i = 0; i < 60; ++i)
        entries.push_back(entry("petit-" + std::to_string(i) + ".log", 40'000'000 - i * 400'000));
    return entries;
}

std::vector<BreadcrumbItem> longPath() {
    const std::vector<QString> names{
        "camille", "Documents", "Projets",   "Quillmere & co", "clients", "2024", "Rapports trimestriels",
        "T3",      "annexes",   "brouillons"};
    // Each item carries the whole path down to itself: "camille" leads to /home/camille,
    // "Documents" to /home/camille/Documents, and so on for all ten names.
    std::vector<BreadcrumbItem> items;
    std::string path = "/home";
    for (const QString& name : names) {
        path += "/" + name.toStdString();
        items.push_back({name, FilePath(path)});
    }
    return items;
}

QWidget* progressColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar takes the fraction separately from the counts, so the two must be kept in step by
    // hand: 24 of 48 is 0.5.
    const std::vector<std::tuple<double, int64_t, int64_t>> states{
        {0.0, 0, 48}, {0.5, 24, 48}, {1.0, 48, 48}};
    for (const auto& [fraction, completed, total] : states) {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Sunken);
        // The layout is already installed on `column`, so each added widget becomes its child and
        // is deleted with it.
        layout->addWidget(divider);
        layout->addWidget(new ScanProgressBar(fraction, completed, total));
    }
    // Takes up the spare height, so the bars stay together at the top.
    layout->addStretch(1);
    return column;
}

const bool registered = [] {
    add({QStringLiteral("treemap-aggregate"),
         [] { return new TreemapView(homeFolder(), nullptr, nullptr, 24); }});
    // The same path at two widths shows what the width alone changes.
    add({QStringLiteral("breadcrumb-long"),
         [] { return new Breadcrumb(longPath(), nullptr); },
         {QSize(900, 40), QSize(420, 40)}});
    add({QStringLiteral("breadcrumb-short"),
         [] {
             return new Breadcrumb({{QStringLiteral("camille"), FilePath("/home/camille")},
                                    {QStringLiteral("Photos"), FilePath("/home/camille/Photos")}},
                                   nullptr);
         },
         {QSize(420, 40)}});
    add({QStringLiteral("scan-progress"),
         [] { return progressColumn(); },
         {QSize(700, 170), QSize(360, 170)}});
    return true;
}();

}  // namespace

}  // namespace quillmere::shots
