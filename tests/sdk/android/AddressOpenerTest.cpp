/*
 * Checks which addresses the opener accepts, how it records them and what it logs. Absolute http
 * and https addresses are kept in order, while other schemes, missing hosts, spaces and control
 * characters are refused with a reason. The record is static and shared by all tests here, so the
 * fixture clears it around each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "sdk/android/AddressOpener.h"

using android::AddressOpener;

class AddressOpenerTest : public ::testing::Test {
 protected:
  // Cleared on both sides, so a test neither sees addresses left by earlier code nor leaves its
  // own behind.
  AddressOpenerTest() { AddressOpener::Clear(); }
  ~AddressOpenerTest() override { AddressOpener::Clear(); }
  engine::LogCapture log;
};

TEST_F(AddressOpenerTest, WebAddressesAreRecordedInOrderAndLogged) {
  EXPECT_TRUE(AddressOpener::Open("https://shop.example/store/apps/details?id=com.example.game"));
  // An upper-case scheme and a numeric host with a port are accepted, and the address is recorded
  // exactly as given, without lower-casing.
  EXPECT_TRUE(AddressOpener::Open("HTTP://127.0.0.1:8080/community"));
  const std::vector<std::string> expected = {"https://shop.example/store/apps/details?id=com.example.game",
                                             "HTTP://127.0.0.1:8080/community"};
  EXPECT_EQ(AddressOpener::Opened(), expected);
  EXPECT_EQ(AddressOpener::LastOpened(), "HTTP://127.0.0.1:8080/community");
  EXPECT_TRUE(log.Contains("[AddressOpener] open https://shop.example/store/apps/details?id=com.example.game"));
}

TEST_F(AddressOpenerTest, RefusesEverythingButAbsoluteWebAddresses) {
  struct Case {
    const char* name;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"file", "file:///etc/passwd"},
      {"javascript", "javascript:alert(1)"},
      {"intent", "intent://scan/#Intent;scheme=zxing;end"},
      {"market", "market://details?id=com.example"},
      {"relative", "/store/apps/details?id=x"},
      {"no host", "https:///path"},
      {"port only", "https://:443/path"},
      {"user but no host", "https://user@/path"},
      {"scheme without slashes", "https:example.com"},
      {"space for a shell", "https://example.com/ ; rm -rf ~"},
      {"newline", "https://example.com/\nhttps://evil.example"},
      {"terminal escape", "https://example.com/\x1b]0;title\x07"},
      {"tab", "https://example.com/\tx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    EXPECT_FALSE(AddressOpener::IsOpenable(c.url, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(AddressOpener::Open(c.url));
  }
  EXPECT_TRUE(AddressOpener::Opened().empty());
  // Each case calls both IsOpenable and Open but adds only one refusal line, so asking for the
  // verdict must not log a refusal of its own.
  EXPECT_EQ(log.Count("[AddressOpener] refused to open"), static_cast<int>(cases.size()));
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find('\x1b'), std::string::npos) << "a refused address is logged without control bytes";
}

TEST_F(AddressOpenerTest, KeepsOnlyTheNewestAddresses) {
  // Five more than the limit are opened, so addresses 0 to 4 drop out. Number 5 becomes the oldest
  // one kept and kMaxKept + 4 the newest.
  for (std::size_t i = 0; i < AddressOpener::kMaxKept + 5; ++i)
    AddressOpener::Open("https://example.com/" + std::to_string(i));
  auto opened = AddressOpener::Opened();
  ASSERT_EQ(opened.size(), AddressOpener::kMaxKept);
  EXPECT_EQ(opened.front(), "https://example.com/5");
  EXPECT_EQ(opened.back(), "https://example.com/" + std::to_string(AddressOpener::kMaxKept + 4));
}
