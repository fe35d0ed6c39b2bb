/*
 * Tells integer variants from other kinds and brings them into int64 without wrapping.
 */
#include "app/Settings/VariantInteger.h"

#include <limits>

namespace quillmere::VariantInteger {

bool isInteger(const QVariant& value) {
    switch (value.typeId()) {
        // Bool and the floating types are absent, so a stored true is not read as 1.
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

std::optional<int64_t> toInt64(const QVariant& value) {
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const qulonglong number = value.toULongLong();
        // Compared as unsigned before the cast: 2^63 - 1 passes, while 2^63 would turn negative
        // and gives nothing instead.
        if (number > qulonglong(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return int64_t(number);
    }
    // Narrower unsigned types always fit, so they need no test.
    return int64_t(value.toLongLong());
}

}  // namespace quillmere::VariantInteger
