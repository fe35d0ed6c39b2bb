/*
 * Turns error numbers and exceptions into French sentences for the user. A number goes through
 * three stages, from a fixed table to the C library's translation to a sentence carrying the
 * number itself, and the first to yield text wins. Exceptions that hold an errno-style code join
 * that same path, so both entry points word a given error alike. The only state kept between calls
 * is a pair of locale handles, created on first need and held until the process ends.
 */
#include "core/SystemMessage.h"

#include <locale.h>
#include <string.h>

#include <cerrno>
#include <charconv>
#include <new>
#include <system_error>

namespace quillmere::SystemMessage {

namespace {

// A null result means "not in the table" and sends describe() on to its next source, so a new case
// here overrides the system's wording for that code.
const char* ownText(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "Permission refusée.";
        case ENOENT:
            return "L'élément n'existe pas ou plus.";
        case ENOTDIR:
            return "Un élément du chemin n'est pas un dossier.";
        case EROFS:
            return "Le système de fichiers est en lecture seule.";
        case EBUSY:
            return "L'élément est occupé ou en cours d'utilisation.";
        case EXDEV:
            return "L'opération ne peut pas passer d'un volume à un autre.";
        case ENOSPC:
            return "Il n'y a plus d'espace disponible sur le volume.";
        case EDQUOT:
            return "Le quota d'espace disque est dépassé.";
        case ENAMETOOLONG:
            return "Le nom est trop long.";
        case EEXIST:
            return "Un élément du même nom existe déjà à cet emplacement.";
        case ENOTEMPTY:
            return "Le dossier n'est pas vide.";
        case EISDIR:
            return "L'élément est un dossier.";
        case ELOOP:
            return "Trop de liens symboliques dans le chemin.";
        case EIO:
            return "Erreur d'entrée-sortie.";
        case EMFILE:
        case ENFILE:
            return "Trop de fichiers ouverts.";
        case ENOMEM:
            return "Mémoire insuffisante.";
        case EINVAL:
            return "Opération impossible sur cet élément.";
        default:
            return nullptr;
    }
}

// The system's own French text, when a French locale and the C library's translations are
// installed; an untranslated text (the same as in the C locale) does not count.
std::string systemFrenchText(int error) {
    static const locale_t french = [] {
        for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_CA.UTF-8", "fr_BE.UTF-8", "fr_CH.UTF-8"}) {
            if (locale_t l = ::newlocale(LC_MESSAGES_MASK, name, static_cast<locale_t>(0))) return l;
        }
        return static_cast<locale_t>(0);
    }();
    static const locale_t plain = ::newlocale(LC_MESSAGES_MASK, "C", static_cast<locale_t>(0));
    if (french == static_cast<locale_t>(0) || plain == static_cast<locale_t>(0)) return {};
    // Copied into a string at once, because the next strerror_l call may overwrite the buffer this
    // one returned.
    std::string translated = ::strerror_l(error, french);
    if (translated.empty() || translated == ::strerror_l(error, plain)) return {};
    translated.push_back('.');
    return translated;
}

}  // namespace

std::string describe(int error) {
    if (const char* text = ownText(error)) return text;
    if (std::string text = systemFrenchText(error); !text.empty()) return text;
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    // to_chars writes no terminator, hence the string built from digits up to end.
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, error);
    (void)ec;
    return "L'opération a échoué (erreur système " + std::string(digits, end) + ").";
}

std::string scanFailure(const std::exception_ptr& error) {
    try {
        // Rethrowing a null exception_ptr is undefined, so a null one skips to the last sentence.
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "Mémoire insuffisante : l'analyse a été interrompue.";
    } catch (const std::system_error& failure) {
        // Only these two categories carry errno values here; a code of another category would be
        // misread by describe(), so it gets the general sentence.
        if (failure.code().category() == std::generic_category() ||
            failure.code().category() == std::system_category()) {
            return "L'analyse a été interrompue : " + describe(failure.code().value());
        }
    } catch (...) {
    }
    return "Une erreur inattendue a interrompu l'analyse.";
}

}  // namespace quillmere::SystemMessage
