/*
 * Turns raw bytes and paths into strings for display, and escapes tooltip text that Qt would take
 * for markup so that it shows literally.
 */
#include "app/DisplayText.h"

#include <QTextDocument>

namespace quillmere::DisplayText {

QString of(std::string_view bytes) { return QString::fromStdString(validUtf8(bytes)); }

QString of(const FilePath& path) { return QString::fromStdString(path.display()); }

QString toolTip(const QString& plainText) {
    if (!Qt::mightBeRichText(plainText)) return plainText;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + plainText.toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace quillmere::DisplayText
