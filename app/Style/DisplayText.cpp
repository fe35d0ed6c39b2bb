/*
 * Turns raw names and paths into screen text, decoding them first and then spelling out the
 * direction controls found in the result. Text without such controls passes through unchanged.
 * toolTip() is a separate last step for text bound for a tooltip, escaping it only when Qt would
 * take it for markup.
 */
#include "app/Style/DisplayText.h"

#include <QTextDocument>

#include <algorithm>

namespace quillmere::DisplayText {

namespace {

bool isBidirectionalControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

QString showingControls(QString text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isBidirectionalControl(c.unicode()); }))
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (QChar c : text) {
        if (isBidirectionalControl(c.unicode())) {
            // Pads to four hex digits: 0x61C gives "061c", then "<U+061C>" once in upper case.
            shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

QString of(std::string_view bytes) { return showingControls(QString::fromStdString(validUtf8(bytes))); }

QString of(const FilePath& path) { return showingControls(QString::fromStdString(path.display())); }

QString toolTip(const QString& plainText) {
    if (!Qt::mightBeRichText(plainText)) return plainText;
    // pre-wrap keeps the line breaks and runs of spaces that HTML would collapse.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + plainText.toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace quillmere::DisplayText
