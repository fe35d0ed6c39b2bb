/*
 * Converts between QSettings' flat map and one JSON object, keeping the kind of each common value.
 * QSettings calls read and write once format has registered them; they pass each entry to fromJson
 * or toJson, which call themselves for nested lists and maps. Integers need the most care, since
 * JSON has a single number type and a double can't hold every 64-bit integer.
 */
#include "app/Settings/JsonSettingsFormat.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "app/Settings/VariantInteger.h"

namespace quillmere::JsonSettingsFormat {

namespace {

QVariant fromJson(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool();
        case QJsonValue::Double: {
            // The parser keeps integers written without fraction or exponent as 64-bit integers.
            const QVariant number = value.toVariant();
            // 250 comes back as a 64-bit integer and 2.5 as a double, which lets a reader tell
            // them apart.
            if (number.typeId() == QMetaType::LongLong) return number.toLongLong();
            return value.toDouble();
        }
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Array: {
            QVariantList list;
            for (const QJsonValue& item : value.toArray()) list.append(fromJson(item));
            return list;
        }
        case QJsonValue::Object: {
            QVariantMap map;
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                map.insert(it.key(), fromJson(it.value()));
            return map;
        }
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            // A JSON null becomes an invalid variant, whose type matches no setting, so readers
            // use their default.
            return {};
    }
    return {};
}

QJsonValue toJson(const QVariant& value) {
    // Integers are tested first, since going through double would round those above 2^53 that it
    // can't hold.
    if (VariantInteger::isInteger(value)) {
        // Unsigned values past the int64 range can only be written as a double.
        if (const auto number = VariantInteger::toInt64(value)) return QJsonValue(qint64(*number));
        // The double may differ from the original: 18446744073709551615 becomes
        // 18446744073709551616.
        return QJsonValue(double(value.toULongLong()));
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Float:
        case QMetaType::Double:
            return value.toDouble();
        case QMetaType::QString:
            return value.toString();
        case QMetaType::QStringList:
            return QJsonArray::fromStringList(value.toStringList());
        case QMetaType::QVariantList: {
            QJsonArray array;
            for (const QVariant& item : value.toList()) array.append(toJson(item));
            return array;
        }
        case QMetaType::QVariantMap: {
            QJsonObject object;
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), toJson(it.value()));
            return object;
        }
        default:
            // Other types take Qt's own conversion, so a kind it turns into text is read back as
            // text.
            return QJsonValue::fromVariant(value);
    }
}

}  // namespace

bool read(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray bytes = device.readAll();
    // An empty or blank file is a store with no settings yet, not a broken one.
    if (bytes.trimmed().isEmpty()) return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // False makes QSettings report a format error. The map is still untouched here, so a damaged
    // file never yields half its entries.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), fromJson(it.value()));
    return true;
}

bool write(QIODevice& device, const QSettings::SettingsMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), toJson(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A device error returns -1 and a short write a smaller count, so both compare unequal and
    // report failure.
    return device.write(bytes) == bytes.size();
}

QSettings::Format format() {
    // Each registerFormat call takes another of QSettings' limited custom slots, so the result is
    // kept and reused.
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("json"), &read, &write);
    return registered;
}

}  // namespace quillmere::JsonSettingsFormat
