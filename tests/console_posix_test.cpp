// SPDX-License-Identifier: MIT
// The POSIX console platform: the executable's name for the failure report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "dialogue/console_platform.h"
#include "dialogue/outer_frame.h"

namespace {

// The executable's file name, worked out in the room the report gives: the
// whole path's last part when it fits, and where the path fills the room (it
// may have been cut short) the first argument's, here none, so "mnk".
TEST(ExecutableName, IsTheFileNameOfThePathInTheRoom) {
  char path[ModuleNameRoom];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  ASSERT_GT(n, 0);
  const std::string full(path, static_cast<size_t>(n));
  const std::string name = full.substr(full.rfind('/') + 1);
  char room[ModuleNameRoom];
  EXPECT_EQ(std::string(ExecutableName(room, sizeof room)), name);
  EXPECT_EQ(std::string(ExecutableName(room, full.size() + 1)), name);  // just fits
  EXPECT_EQ(std::string(ExecutableName(room, full.size())), "mnk");     // fills the room
  EXPECT_EQ(std::string(ExecutableName(room, 0)), "mnk");
}

}  // namespace
