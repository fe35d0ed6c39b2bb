/*
 * Builds the sentence shown after a batch removal. The verb depends only on whether the removal
 * was permanent and serves both outcomes; the freed size appears only when the result reports full
 * success.
 */
#include "app/RemovalMessage.h"

#include "core/SizeFormatter.h"

namespace quillmere {

QString removalMessage(const FileRemover::RemovalResult& result, int64_t freed, bool permanently) {
    const QString verb =
        permanently ? QStringLiteral("supprimé(s) définitivement") : QStringLiteral("mis à la corbeille");
    const QString removed = QString::number(qulonglong(result.removed.size()));
    if (result.allSucceeded()) {
        return removed + QStringLiteral(" élément(s) · ") +
               QString::fromStdString(SizeFormatter::string(freed)) + QLatin1Char(' ') + verb +
               QLatin1Char('.');
    }
    return removed + QLatin1Char(' ') + verb + QStringLiteral(", ") +
           QString::number(qulonglong(result.failures.size())) + QStringLiteral(" en échec.");
}

}  // namespace quillmere
