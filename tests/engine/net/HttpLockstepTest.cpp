#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"

using namespace engine;

namespace {

// A server that takes 30 ms to answer, much longer than a stepped frame takes to run.
class HttpLockstepTest : public testing_support::EngineTest {
 protected:
  HttpLockstepTest() {
    server_.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      res.set_content("late", "text/plain");
    });
    server_.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server_.Stall();
      res.set_content("never", "text/plain");
    });
    server_.Start();
  }
  ~HttpLockstepTest() override { engine_.reset(); }

  // Frames stepped until the request is done, at most `limit`.
  int FramesUntilDone(const std::shared_ptr<HttpRequest>& r, int limit) {
    int frames = 0;
    while (!r->IsDone() && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }

  testing_support::LoopbackServer server_;
};

// In lockstep a stepped run takes the answer within a frame or two, as a run in real time
// would; a stalled answer only slows the frames down and is never waited for past its cap.
TEST_F(HttpLockstepTest, AnswersLandInTheFramesTheyWouldInRealTime) {
  HttpClient::Current().SetLockstep(true);
  auto r = HttpRequest::Get(server_.Url("/slow"));
  r->Send();
  EXPECT_LE(FramesUntilDone(r, 600), 2);
  ASSERT_TRUE(r->IsDone());
  EXPECT_EQ(r->text(), "late");

  auto stalled = HttpRequest::Get(server_.Url("/stall"));
  stalled->Send();
  const auto start = std::chrono::steady_clock::now();
  Step(3);
  EXPECT_FALSE(stalled->IsDone());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "each frame waits a bounded time";
  server_.ReleaseStalls();
}

}  // namespace
