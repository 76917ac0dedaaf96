/*
 * Checks that an atomic write replaces its target without following symlinks planted at the
 * temporary names it may pick. A write into a missing directory fails first, and its error text
 * gives the counter from which the next names are worked out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestEngine.h"
#include "engine/core/Files.h"

namespace fs = std::filesystem;
using engine::ReadTextFile;
using engine::WriteFileAtomic;

namespace {

// The counter of the next temporary name, read from the name a failing write reports.
unsigned NextTempCounter(const fs::path& dir) {
  std::string err;
  EXPECT_FALSE(WriteFileAtomic(dir / "missing" / "probe", std::string_view("x"), &err));
  auto colon = err.find(": ");
  // The text before the first ": " is taken as the temporary path and the digits after its last
  // '-' as the counter, so a path ending in "-7" yields 8.
  std::string name = err.substr(0, colon);
  return static_cast<unsigned>(std::stoul(name.substr(name.rfind('-') + 1))) + 1;
}

}  // namespace

TEST(AtomicWrite, NeverWritesThroughALinkAtItsTemporaryName) {
  testing_support::TempDir dir;
  fs::path victim = dir.path() / "victim.txt";
  ASSERT_TRUE(WriteFileAtomic(victim, std::string_view("victim")));
  fs::path target = dir.path() / "prefs.json";

  unsigned next = NextTempCounter(dir.path());
  // Three consecutive names are planted, so a write that moves on to the next counter meets
  // another link.
  for (unsigned i = next; i < next + 3; ++i) {
    fs::path planted = target;
    planted += ".trainsim-tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i);
    fs::create_symlink(victim, planted);
  }

  std::string err;
  ASSERT_TRUE(WriteFileAtomic(target, std::string_view("new"), &err)) << err;
  EXPECT_EQ(ReadTextFile(victim).value_or(""), "victim");
  EXPECT_EQ(ReadTextFile(target).value_or(""), "new");
  EXPECT_FALSE(fs::is_symlink(target));
}
