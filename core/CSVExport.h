#pragma once

#include <span>
#include <string>

#include "core/Entry.h"

namespace quillmere::CSVExport {

// The CSV text of `entries`, in their order: the header line
// "Nom,Chemin,Taille (octets),Taille,Type,Modifié", then one line per entry (name, path, size in
// bytes, size text, "Dossier" or "Fichier", modification date as 2024-05-01T10:00:00Z in UTC or
// nothing), lines joined by line feeds with none after the last. A field holding a comma, a double
// quote, a line feed or a carriage return is quoted with its quotes doubled. Names and paths that
// are not valid UTF-8 get U+FFFD for each undecodable byte, so the text is always valid UTF-8.
std::string string(std::span<const Entry> entries);

}  // namespace quillmere::CSVExport
