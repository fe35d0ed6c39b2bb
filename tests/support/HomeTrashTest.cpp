/*
 * Points XDG_DATA_HOME at a temporary folder while a test runs, then puts the earlier value back,
 * or unsets it if there was none.
 */
#include "tests/support/HomeTrashTest.h"

#include <cstdlib>

#include "core/Trash.h"

namespace quillmere::testing {

void HomeTrashTest::SetUp() {
    // Copied into a string because setenv may invalidate getenv's pointer.
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
    data_ = temp_.makeFolder("data-home");
    ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
    ASSERT_EQ(Trash::homeTrash(), data_.appending("Trash"));
}

void HomeTrashTest::TearDown() {
    if (saved_) {
        ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace quillmere::testing
