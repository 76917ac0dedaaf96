/*
 * Checks a static toast queue that has two views: TakePending hands out each toast once, while
 * Posted keeps a bounded history that taking does not empty. The fixture clears this shared state
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sdk/android/ToastSink.h"

using android::ToastMessage;
using android::ToastSink;

class ToastSinkTest : public ::testing::Test {
 protected:
  ToastSinkTest() { ToastSink::Clear(); }
  ~ToastSinkTest() override { ToastSink::Clear(); }
};

TEST_F(ToastSinkTest, FrontEndTakesEachToastOnceWhileTestsSeeAll) {
  ToastSink::Post("Failed to load train data. Please try again.", ToastSink::LENGTH_SHORT);
  ToastSink::Post("Download completed", ToastSink::LENGTH_LONG);
  auto first = ToastSink::TakePending();
  ASSERT_EQ(first.size(), 2u);
  // The toast was posted with LENGTH_LONG, whose value is 1.
  EXPECT_EQ(first[1], (ToastMessage{"Download completed", 1}));
  EXPECT_TRUE(ToastSink::TakePending().empty());
  EXPECT_EQ(ToastSink::Posted().size(), 2u);
  EXPECT_EQ(ToastSink::LastText(), "Download completed");
}

TEST_F(ToastSinkTest, PostsFromManyThreadsAllArriveAndTheHistoryIsBounded) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) ToastSink::Post("x", 7);  // unknown code: short
    });
  for (auto& th : threads) th.join();
  auto all = ToastSink::Posted();
  // Four threads post 100 toasts each, and of those 400 exactly kMaxKept must remain.
  EXPECT_EQ(all.size(), ToastSink::kMaxKept);
  EXPECT_EQ(all.front().duration, ToastSink::LENGTH_SHORT);
}
