#pragma once

#include <exception>
#include <string>

namespace quillmere::SystemMessage {

// The description of an errno value shown to the user, in French. Common errors read from our own
// table so the wording is the same on every system; others take the system's French text when it
// has one installed, else a generic sentence carrying the error number.
std::string describe(int error);

// Why a scan ended before its result, in French, from the exception that stopped it: running out
// of memory, a system error (such as no thread to be had), or anything else.
std::string scanFailure(const std::exception_ptr& error);

}  // namespace quillmere::SystemMessage
