#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

#include "core/FilePath.h"

namespace quillmere {

// One folder on the path a breadcrumb shows: the text of its button and the folder it leads to.
struct BreadcrumbItem {
    QString name;
    FilePath url;

    friend bool operator==(const BreadcrumbItem&, const BreadcrumbItem&) = default;
};

}  // namespace quillmere

template <>
struct std::hash<quillmere::BreadcrumbItem> {
    std::size_t operator()(const quillmere::BreadcrumbItem& item) const noexcept {
        const std::size_t name = qHash(item.name);
        const std::size_t url = std::hash<quillmere::FilePath>{}(item.url);
        return name ^ (url + 0x9e3779b97f4a7c15ULL + (name << 6) + (name >> 2));
    }
};
