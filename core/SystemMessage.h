#pragma once

#include <string>

namespace quillmere::SystemMessage {

// The description of an errno value shown to the user, in French. Common errors read from our own
// table so the wording is the same on every system; others take the system's French text when it
// has one installed, else a generic sentence carrying the error number.
std::string describe(int error);

}  // namespace quillmere::SystemMessage
