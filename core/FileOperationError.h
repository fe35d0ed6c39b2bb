#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace quillmere {

// A failed change to the file system: the errno value, as a std::system_error in the system
// category (so callers can compare it with std::errc), and the French text shown to the user,
// which is also what what() returns.
class FileOperationError : public std::system_error {
public:
    // The message is SystemMessage::describe(error).
    explicit FileOperationError(int error);
    FileOperationError(int error, const std::string& message);

    const char* what() const noexcept override { return message_.what(); }
    std::string message() const { return message_.what(); }

private:
    std::runtime_error message_;  // reference-counted text: copying never throws
};

}  // namespace quillmere
