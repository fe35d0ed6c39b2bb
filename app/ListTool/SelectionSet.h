#pragma once

#include <QObject>

#include <cstddef>
#include <unordered_set>

#include "core/FilePath.h"

namespace quillmere {

// The ticked items of a list view, by path. The view owns it; checkboxes and tables read it and
// change it one path per click, the view fills or empties it. Nothing prunes it: paths of items
// that left the list stay until the view clears them. Observers hear of every real change.
class SelectionSet : public QObject {
    Q_OBJECT
public:
    using Paths = std::unordered_set<FilePath>;

    explicit SelectionSet(QObject* parent = nullptr);

    bool contains(const FilePath& path) const { return paths_.contains(path); }
    std::size_t size() const { return paths_.size(); }
    bool empty() const { return paths_.empty(); }
    const Paths& paths() const { return paths_; }

    // Each returns whether the set changed.
    bool insert(const FilePath& path);
    bool remove(const FilePath& path);
    // Ticks an unticked path, unticks a ticked one.
    void toggle(const FilePath& path);
    void replace(Paths paths);
    void clear();

signals:
    void changed();

private:
    Paths paths_;
};

}  // namespace quillmere
