#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/FilePath.h"
#include "tests/support/TempDir.h"

namespace quillmere::testing {

// A fixture whose home trash ($XDG_DATA_HOME/Trash) lies in a folder of its own temporary folder,
// so trashed items stay on the fixture's file system and never reach the user's trash.
class HomeTrashTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir temp_;
    FilePath data_;  // the stand-in $XDG_DATA_HOME

private:
    std::optional<std::string> saved_;
};

}  // namespace quillmere::testing
