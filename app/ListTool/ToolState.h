#pragma once

#include <QString>

namespace quillmere {

// Where a list tool stands: no folder yet, a scan running, a finished (or stopped) list, or the
// last folder pick failed with a message for the user. Two states are equal when they are the
// same case and, for an error, carry the same message.
struct ToolState {
    enum class Case { idle, scanning, loaded, error };

    Case kind = Case::idle;
    QString message;  // the error's text; empty otherwise

    static ToolState idle() { return {}; }
    static ToolState scanning() { return {Case::scanning, {}}; }
    static ToolState loaded() { return {Case::loaded, {}}; }
    static ToolState error(QString message) { return {Case::error, std::move(message)}; }

    bool isIdle() const { return kind == Case::idle; }
    bool isScanning() const { return kind == Case::scanning; }
    bool isLoaded() const { return kind == Case::loaded; }
    bool isError() const { return kind == Case::error; }

    friend bool operator==(const ToolState&, const ToolState&) = default;
};

}  // namespace quillmere
