#pragma once

#include <QCollator>
#include <QString>

namespace quillmere::NameCollator {

// The one order for names and paths everywhere in the application: the user's locale,
// case-insensitive, runs of digits compared by their value ("fichier 2" before "fichier 10").
// A C or POSIX locale has no such order, so French stands in for it. Main thread only.
const QCollator& shared();

// The locale the collator follows.
QLocale locale();

}  // namespace quillmere::NameCollator
