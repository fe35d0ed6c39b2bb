/*
 * Builds the exception for a failed file operation, fetching the text from the errno value when
 * the caller gives none.
 */
#include "core/FileOperationError.h"

#include "core/SystemMessage.h"

namespace quillmere {

FileOperationError::FileOperationError(int error)
    : FileOperationError(error, SystemMessage::describe(error)) {}

// The base's what() may add the category's text, so message_ keeps the message alone.
FileOperationError::FileOperationError(int error, const std::string& message)
    : std::system_error(error, std::system_category(), message), message_(message) {}

}  // namespace quillmere
