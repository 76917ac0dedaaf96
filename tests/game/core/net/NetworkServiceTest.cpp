/*
 * Runs the network service and the connection probe against a real HTTP server on the loopback
 * interface and checks which callback runs, how often and with what text. A test typically builds
 * a routine whose callbacks write into an Outcome, and RunRoutine starts it on a host component
 * and steps the engine until it has ended. Tests that care about timing, dropped owners or results
 * before the first frame start the routine themselves. The server routes, the log, the static
 * probe address and the current server settings are shared state, so their order of setup and
 * reset matters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Texture2D.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"
#include "engine/net/ServerSettings.h"
#include "game/core/net/NetworkApi.h"
#include "game/core/net/NetworkService.h"

using namespace engine;
using testing_support::StepUntil;

namespace {

// The defaults are values the tests do not send, so a member that was absent from the JSON can be
// told from one that was read: {"name":"b"} must leave id at -1.
struct Sample {
  int id = -1;
  std::string name = "unset";
};
TRAINSIM_JSON_RECORD(Sample, id, name)

class Host : public Component {};

// What one routine reported.
struct Outcome {
  // Counters rather than flags, so a callback that runs twice shows up as a wrong count instead of
  // passing unnoticed.
  int successes = 0;
  int failures = 0;
  std::vector<std::string> failureTexts;
  std::optional<Sample> record;
  // The outer optional says whether the success callback ran, the inner one whether it was handed
  // a list. A body of "null" gives an engaged outer and an empty inner optional, while "[]" gives
  // a vector of size 0.
  std::optional<std::optional<std::vector<Sample>>> list;
  Bytes bytes;
  std::shared_ptr<Texture2D> texture;
  // Asserting that this equals 1 rules out silence as well as a success followed by a failure.
  int calls() const { return successes + failures; }
};

// Gives each test its own server, service and host component. The routes are registered before the
// server starts, and the handlers capture the fixture, so it must outlive the requests.
class NetworkServiceTest : public testing_support::EngineTest {
 protected:
  NetworkServiceTest() {
    auto& s = server_.server();
    // GET /body?text=... answers the text given; /status/N answers status N.
    s.Get("/body", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_param_value("text"), "application/json");
    });
    // The captured digits become the status, so /status/404 answers 404 with a body that is valid
    // JSON. A failure there comes from the status and not from the parsing.
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("{}", "application/json");
    });
    // Holds the request open without an answer, which the time-out and cancellation tests rely on.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server_.Stall();
      res.set_content("{}", "application/json");
    });
    // The picture is encoded on request from a 4 by 4 texture, which is where the expected width
    // of 4 in DownloadImage comes from.
    s.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
      Bytes png = Texture2D(4, 4, Color32{1, 2, 3, 255}).EncodeToPNG();
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    // Counts its requests, so a test can prove that a probe was sent or that none was.
    s.Get("/probe", [this](const httplib::Request&, httplib::Response& res) {
      server_.Count();
      res.set_content("<html></html>", "text/html");
    });
    // The body is stored before the answer goes out, so once the routine has seen the response,
    // posted_ holds what was sent, whatever the status.
    s.Post(R"(/post/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      posted_ = req.body;
      res.status = std::stoi(req.matches[1]);
      res.set_content("anything", "text/plain");
    });
    server_.Start();
    host_ = GameObject::Create("host")->AddComponent<Host>();
  }
  // The probe address is static and would carry over into the next test, so it is cleared here.
  // The engine is torn down in the destructor body because that runs before the members are
  // destroyed, while the server and the service still exist.
  ~NetworkServiceTest() override {
    NetworkApi::url.clear();
    engine_.reset();
  }

  // Gives an address whose response body is exactly the text, so a test can choose the JSON the
  // service receives without a route of its own.
  std::string Body(const std::string& text) { return server_.Url("/body?text=") + Escape(text); }
  // Encodes the text as the value of an empty key and cuts off the leading "=". For "a=b" the
  // encoder yields "=a%3Db", and "a%3Db" remains.
  static std::string Escape(const std::string& s) { return HttpRequest::EncodeForm({{"", s}}).substr(1); }

  // Runs the routine on the host until it ends (or 30 s of real time pass).
  void RunRoutine(Routine r) {
    // Set by Track when the routine has ended, not by a callback, so waiting also works for
    // routines that were given no callbacks.
    bool finished = false;
    host_->StartRoutine(Track(std::move(r), &finished));
    EXPECT_TRUE(StepUntil(eng(), [&] { return finished; }));
  }
  // Takes the routine by value so that the wrapping coroutine owns it for as long as it is
  // awaited. The flag is written after the await, hence after the callbacks of the inner routine.
  static Routine Track(Routine inner, bool* finished) {
    co_await std::move(inner);
    *finished = true;
  }

  // Both callbacks hold a reference to the Outcome, so it must live until the routine has ended or
  // its host has been destroyed.
  Routine FetchSample(const std::string& url, Outcome& o, std::int32_t timeOut = 10) {
    return service_->Fetch<Sample>(
        url,
        [&o](Sample s) {
          ++o.successes;
          o.record = s;
        },
        [&o](std::string e) {
          ++o.failures;
          o.failureTexts.push_back(e);
        },
        timeOut);
  }

  testing_support::LoopbackServer server_;
  // Held through the interface, and by a pointer so that a test can drop the service while one of
  // its routines is still running.
  std::unique_ptr<INetworkService> service_ = std::make_unique<NetworkService>();
  Host* host_ = nullptr;
  // Body of the latest request to /post. It is cleared before each case of the form test, so a
  // body left from the previous case cannot satisfy the check.
  std::string posted_;
};

struct FetchCase {
  const char* name;
  std::string body;
  const char* failure;  // exact text, or prefix ending in ": " or " "; nullptr for success
  // Compared on success only; rows that expect a failure leave it at 0.
  int id = 0;
};

// Feeds one body per row through Fetch and expects exactly one callback, either with the record or
// with a text that starts as the row says.
TEST_F(NetworkServiceTest, FetchOutcomes) {
  // The two null rows take different paths. The exact text "null" is caught in the same way as an
  // empty body, whereas " null " passes that check, parses to a JSON null and is reported as a
  // null model.
  const FetchCase cases[] = {
      {"record with unknown members", R"({"id":3,"name":"a","extra":[1]})", nullptr, 3},
      {"missing members keep defaults", R"({"name":"b"})", nullptr, -1},
      {"member names in another case", R"({"ID":4})", nullptr, 4},
      {"null text", "null", "Empty or null JSON"},
      {"empty body", "", "Empty or null JSON"},
      {"null that is not the exact text", " null ", "Deserialization returned null model"},
      {"list for a record", "[]", "Failed to Deserialize: [json.exception.type_error.302] type must be object, but is array"},
      {"broken json", "{\"id\":", "Failed to Deserialize: [json.exception.parse_error"},
      {"wrong member type", R"({"id":"three"})", "Failed to Deserialize: [json.exception.type_error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o;
    RunRoutine(FetchSample(Body(c.body), o));
    ASSERT_EQ(o.calls(), 1);
    if (c.failure) {
      ASSERT_EQ(o.failures, 1);
      // rfind with position 0 can match at the very start only, so this is a prefix test. The
      // remainder of a parser message may vary without breaking the row.
      EXPECT_EQ(o.failureTexts[0].rfind(c.failure, 0), 0u) << o.failureTexts[0];
    } else {
      ASSERT_TRUE(o.record);
      EXPECT_EQ(o.record->id, c.id);
    }
  }
}

// Failures of the request itself reach the caller without a prefix, unlike the deserialization
// errors. The row with the empty address gets the service's own text instead of a client text.
TEST_F(NetworkServiceTest, FetchConnectionAndProtocolErrorsPassTheClientText) {
  struct Case {
    std::string url;
    std::string text;
  } cases[] = {
      {server_.Url("/status/404"), "HTTP/1.1 404 Not Found"},
      {server_.Url("/status/500"), "HTTP/1.1 500 Internal Server Error"},
      {"", "Api is null or empty please provide api to continue"},
  };
  for (const auto& c : cases) {
    Outcome o;
    RunRoutine(FetchSample(c.url, o));
    ASSERT_EQ(o.failures, 1) << c.url;
    EXPECT_EQ(o.successes, 0);
    EXPECT_EQ(o.failureTexts[0], c.text);
  }
  // Nothing listens on this port, so the connection is refused. The wording depends on the
  // platform, so the test asks just for some text.
  Outcome refused;
  RunRoutine(FetchSample("http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort()) + "/", refused));
  ASSERT_EQ(refused.failures, 1);
  EXPECT_FALSE(refused.failureTexts[0].empty());
}

// Starting a routine runs it up to its first wait. The empty address is reported before that
// point, so the failure is there although no frame has been stepped.
TEST_F(NetworkServiceTest, EmptyApiFailsAtOnceWithoutWaiting) {
  Outcome o;
  host_->StartRoutine(FetchSample("", o));
  EXPECT_EQ(o.failures, 1) << "before any frame";
}

// An exception from the success callback is handled like a parse error, so here both callbacks
// run: success once, then failure once with the exception text behind the usual prefix. Callers
// must cope with a failure that follows a success.
TEST_F(NetworkServiceTest, FetchWhoseOnSuccessThrowsIsFollowedByOneFailure) {
  int successes = 0;
  std::vector<std::string> failures;
  RunRoutine(service_->Fetch<Sample>(
      Body(R"({"id":1})"),
      [&](Sample) {
        ++successes;
        throw std::runtime_error("handler broke");
      },
      [&](std::string e) { failures.push_back(e); }, 10));
  EXPECT_EQ(successes, 1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], "Failed to Deserialize: handler broke");
}

// Passes a time-out of 1 instead of the default 10 to a route that does not answer, and looks for
// the phrase anywhere in the text.
TEST_F(NetworkServiceTest, FetchTimesOutAsConnectionError) {
  Outcome o;
  RunRoutine(FetchSample(server_.Url("/stall"), o, 1));
  ASSERT_EQ(o.failures, 1);
  EXPECT_NE(o.failureTexts[0].find("timed out"), std::string::npos) << o.failureTexts[0];
}

TEST_F(NetworkServiceTest, AbsentCallbacksAreSkipped) {
  // The first two calls take the failure path and the third the success path, each without a
  // callback for it. Getting past all three is the whole check.
  RunRoutine(service_->Fetch<Sample>(Body("null"), nullptr, nullptr, 10));
  RunRoutine(service_->Post(server_.Url("/post/500"), {}, nullptr, nullptr, 10));
  RunRoutine(service_->DownloadImage(server_.Url("/image.png"), nullptr, nullptr));
  SUCCEED();
}

// The count also selects the check: 0 or more is a list of that size, and the negative values
// stand for the outcomes without one.
struct FetchAllCase {
  const char* name;
  std::string url;
  int count;            // -1: absent list; -2: failure
  const char* failure;  // prefix
};

// An empty body or "null" is a success with an absent list here, while Fetch reports the same
// bodies as failures. An empty array is a third outcome, a list that is present and has no
// elements.
TEST_F(NetworkServiceTest, FetchAllOutcomes) {
  const FetchAllCase cases[] = {
      {"two records", Body(R"([{"id":1},{"id":2,"name":"x"}])"), 2, nullptr},
      {"empty list", Body("[]"), 0, nullptr},
      {"empty body", Body(""), -1, nullptr},
      {"null", Body("null"), -1, nullptr},
      {"object for a list", Body("{}"), -2, "Failed to Deserialize [json.exception.type_error"},
      {"not found", server_.Url("/status/404"), -2, "Failed to fetch the data"},
      {"no address", "", -2, "Api is null or empty please provide api to continue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o;
    RunRoutine(service_->FetchAll<Sample>(
        c.url,
        [&o](std::optional<std::vector<Sample>> l) {
          ++o.successes;
          o.list = std::move(l);
        },
        [&o](std::string e) {
          ++o.failures;
          o.failureTexts.push_back(e);
        },
        10));
    ASSERT_EQ(o.calls(), 1);
    if (c.count == -2) {
      ASSERT_EQ(o.failures, 1);
      EXPECT_EQ(o.failureTexts[0].rfind(c.failure, 0), 0u) << o.failureTexts[0];
    } else if (c.count == -1) {
      ASSERT_TRUE(o.list);
      // The callback has run, so the outer optional is engaged; what must be empty is the inner
      // one.
      EXPECT_FALSE(*o.list);
    } else {
      ASSERT_TRUE(o.list && *o.list);
      EXPECT_EQ(static_cast<int>((*o.list)->size()), c.count);
    }
  }
}

// A catalogue from a server that is newer, older or simply wrong about one record still
// delivers the rest; the warning says where the bad record came from and what was wrong.
TEST_F(NetworkServiceTest, FetchAllSkipsRecordsThatDoNotRead) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<int> ids;
    std::string warning;  // fragment after "record N in <address>: "
  } cases[] = {
      {"wrongly typed member", R"([{"id":1},{"id":"two","name":"b"},{"id":3}])", {1, 3}, R"(1 in ADDR: member "id": )"},
      {"integer out of range", R"([{"id":4},{"id":4294967296}])", {4}, R"(1 in ADDR: member "id": number 4294967296)"},
      {"element that is no record", R"([7,{"id":5}])", {5}, "0 in ADDR: [json.exception.type_error.302] type must be object"},
      {"every record bad", R"([{"name":3}])", {}, R"(0 in ADDR: member "name": )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the warning of an earlier row would still be in the log and the count of one at
    // the end of the loop would fail.
    log_->Clear();
    const std::string url = Body(c.body);
    Outcome o;
    RunRoutine(service_->FetchAll<Sample>(
        url,
        [&o](std::optional<std::vector<Sample>> l) {
          ++o.successes;
          o.list = std::move(l);
        },
        [&o](std::string e) {
          ++o.failures;
          o.failureTexts.push_back(e);
        },
        10));
    ASSERT_EQ(o.successes, 1) << (o.failureTexts.empty() ? "" : o.failureTexts[0]);
    ASSERT_EQ(o.failures, 0);
    // The list is present even when no record could be read: the row with a single bad record
    // expects an empty vector, not an absent list or a failure.
    ASSERT_TRUE(o.list && *o.list);
    std::vector<int> ids;
    for (const auto& s : **o.list) ids.push_back(s.id);
    EXPECT_EQ(ids, c.ids);
    std::string warning = c.warning;
    // The server address is known at run time only, so the rows carry a placeholder. For the first
    // row the text becomes "1 in", the address and the member at fault, where 1 is the zero-based
    // index of the second record.
    warning.replace(warning.find("ADDR"), 4, url);
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "FetchAll: skipped record " + warning)) << log_->Dump();
    // Each row contains exactly one unreadable record, so one warning is expected and the good
    // records must not cause any.
    EXPECT_EQ(log_->Count("FetchAll: skipped"), 1);
  }
}

// Checks the encoded form together with the outcome of each status. The failure texts are compared
// whole, including the way the prefix runs straight into the client text.
TEST_F(NetworkServiceTest, PostOutcomesAndForm) {
  struct Case {
    const char* path;
    const char* failure;
  } cases[] = {
      {"/post/200", nullptr},
      {"/post/500", "Failed to post the dataHTTP/1.1 500 Internal Server Error"},
      {"/post/404", "Failed to post the dataHTTP/1.1 404 Not Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome o;
    posted_.clear();
    RunRoutine(service_->Post(
        server_.Url(c.path), {{"device", "Phone & Co"}, {"os", "a=b"}, {"id", "7"}}, [&o] { ++o.successes; },
        [&o](std::string e) {
          ++o.failures;
          o.failureTexts.push_back(e);
        },
        10));
    ASSERT_EQ(o.calls(), 1);
    // The fields keep the order in which they were given. In "Phone & Co" the spaces become %20
    // and the ampersand %26, and in "a=b" the equals sign becomes %3D, so the values cannot be
    // mistaken for separators.
    EXPECT_EQ(posted_, "device=Phone%20%26%20Co&os=a%3Db&id=7");
    if (c.failure) {
      ASSERT_EQ(o.failures, 1);
      EXPECT_EQ(o.failureTexts[0], c.failure);
    } else {
      EXPECT_EQ(o.successes, 1);
    }
  }
  Outcome none;
  RunRoutine(service_->Post("", {}, nullptr, [&none](std::string e) { none.failureTexts.push_back(e); }, 10));
  ASSERT_EQ(none.failureTexts.size(), 1u);
  EXPECT_EQ(none.failureTexts[0], "Api is null or empty please provide api to continue");
}

TEST_F(NetworkServiceTest, DownloadAssetBundle) {
  // Runs one download to its end before returning, so the callbacks may refer to the local
  // Outcome. The bytes are copied and the success counted before the extra receiver runs, which
  // keeps both visible when that receiver throws.
  auto run = [&](const std::string& url, std::function<void(Bytes)> onSuccess = nullptr) {
    Outcome o;
    RunRoutine(service_->DownloadAssetBundle(
        url,
        [&o, onSuccess](Bytes b) {
          ++o.successes;
          o.bytes = b;
          if (onSuccess) onSuccess(std::move(b));
        },
        [&o] { ++o.failures; }, 10));
    return o;
  };
  Outcome ok = run(Body("PK-bytes"));
  EXPECT_EQ(ok.successes, 1);
  EXPECT_EQ(std::string(ok.bytes.begin(), ok.bytes.end()), "PK-bytes");

  EXPECT_EQ(run(server_.Url("/status/404")).failures, 1);

  ServerSettings::Current().maxBundleBytes = 4;  // a data-processing error counts as failure here
  // The body is 14 bytes long against a cap of 4, so the receiver gets nothing and the failure
  // callback runs.
  Outcome big = run(Body("more than four"));
  EXPECT_EQ(big.successes, 0);
  EXPECT_EQ(big.failures, 1);
  // Must be put back before the next download, whose body "bytes" has 5 bytes and would otherwise
  // exceed the cap and not reach the throwing receiver.
  ServerSettings::Current().maxBundleBytes = ServerSettings::kDefaultMaxBundleBytes;

  // A receiver that throws counts on both sides: success has already been called, then failure
  // follows and the exception text goes to the error log.
  Outcome store = run(Body("bytes"), [](Bytes) { throw std::runtime_error("disk full"); });
  EXPECT_EQ(store.successes, 1);
  EXPECT_EQ(store.failures, 1);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed to store Bundle: disk full"));

  Outcome none = run("");
  EXPECT_EQ(none.failures, 1);
  EXPECT_TRUE(log_->Contains(LogLevel::Info, "Bundle url is null"));
}

TEST_F(NetworkServiceTest, DataProcessingErrorIsNoFailureForFetchAndPost) {
  // Over the document cap the body is dropped: Fetch then sees an empty body, Post succeeds.
  ServerSettings::Current().maxDocumentBytes = 4;
  Outcome fetched;
  // This body has 12 characters, three times the cap, and is valid JSON, so the failure can come
  // from the cap alone.
  RunRoutine(FetchSample(Body(R"({"id":12345})"), fetched));
  ASSERT_EQ(fetched.failures, 1);
  EXPECT_EQ(fetched.failureTexts[0], "Empty or null JSON");
  Outcome posted;
  // The route answers "anything", 8 bytes and thus also over the cap, but Post still reports
  // success.
  RunRoutine(service_->Post(server_.Url("/post/200"), {}, [&posted] { ++posted.successes; }, nullptr, 10));
  EXPECT_EQ(posted.successes, 1);
}

TEST_F(NetworkServiceTest, DownloadImage) {
  auto run = [&](const std::string& url, bool throwing = false) {
    Outcome o;
    RunRoutine(service_->DownloadImage(
        url,
        [&o, throwing](std::shared_ptr<Texture2D> t) {
          ++o.successes;
          o.texture = t;
          if (throwing) throw std::runtime_error("no room");
        },
        [&o] { ++o.failures; }));
    return o;
  };
  Outcome ok = run(server_.Url("/image.png"));
  ASSERT_EQ(ok.successes, 1);
  ASSERT_TRUE(ok.texture);
  EXPECT_EQ(ok.texture->width(), 4);

  // The request succeeds with status 200 but the body does not decode as an image, which must
  // count as a failure and hand over no texture.
  Outcome notImage = run(Body("<html>"));
  EXPECT_EQ(notImage.successes, 0);
  EXPECT_EQ(notImage.failures, 1);

  EXPECT_EQ(run(server_.Url("/status/404")).failures, 1);

  // A receiver that fails is answered with OnFailed first, then the log line.
  bool loggedBeforeFailure = true;
  Outcome thrown;
  RunRoutine(service_->DownloadImage(
      server_.Url("/image.png"),
      [&thrown](std::shared_ptr<Texture2D>) {
        ++thrown.successes;
        throw std::runtime_error("no room");
      },
      [&] {
        ++thrown.failures;
        // Notes whether the log line already exists while the failure callback runs. The flag
        // starts as true, so a callback that is not called would fail the test as well.
        loggedBeforeFailure = log_->Contains("Failed to download the image from network");
      }));
  EXPECT_EQ(thrown.successes, 1);
  EXPECT_EQ(thrown.failures, 1);
  EXPECT_FALSE(loggedBeforeFailure);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Failed to download the image from network no room"));

  EXPECT_EQ(run("").failures, 1);
  EXPECT_TRUE(log_->Contains(LogLevel::Error, "Please provide imageUrl to download"));
}

// The owner of a waiting routine is destroyed while its request is in flight. The request must be
// gone before the server is allowed to answer; otherwise the count could drop to 0 just because
// the response had arrived.
TEST_F(NetworkServiceTest, DestroyedCallerGetsNoCallbackAndRequestIsReleased) {
  Outcome o;
  host_->StartRoutine(FetchSample(server_.Url("/stall"), o));
  Step(5);
  EXPECT_EQ(HttpClient::Current().activeCount(), 1u);
  Destroy(host_->gameObject());
  Step(3);
  EXPECT_EQ(HttpClient::Current().activeCount(), 0u);
  server_.ReleaseStalls();
  // Leaves time for a late answer to arrive, so that a callback still attached to the request
  // would show up.
  RunFor(0.5);
  EXPECT_EQ(o.calls(), 0);
}

// The routine is started by hand because the service has to go between the start and the answer.
// It must therefore carry what it needs and not reach back into the service.
TEST_F(NetworkServiceTest, ServiceMayBeDroppedWhileItsRoutineRuns) {
  Outcome o;
  host_->StartRoutine(FetchSample(Body(R"({"id":9})"), o));
  service_.reset();
  ASSERT_TRUE(StepUntil(eng(), [&] { return o.calls() == 1; }));
  EXPECT_EQ(o.record->id, 9);
}

// --- NetworkApi ---

class NetworkApiTest : public NetworkServiceTest {
 protected:
  // An empty result means the callback did not run, which is different from an answer of false.
  std::optional<bool> Probe() {
    std::optional<bool> answer;
    RunRoutine(NetworkApi::CheckInternetConnection([&answer](bool online) { answer = online; }));
    return answer;
  }
};

// With no network the answer is given during the start of the routine. The steps afterwards give a
// wrongly sent request time to reach the server before the hits are read.
TEST_F(NetworkApiTest, NoNetworkAnswersFalseAtOnceWithoutRequest) {
  Reachability::SetSource([] { return NetworkReachability::NotReachable; });
  NetworkApi::url = server_.Url("/probe");
  std::optional<bool> answer;
  host_->StartRoutine(NetworkApi::CheckInternetConnection([&answer](bool online) { answer = online; }));
  ASSERT_TRUE(answer) << "before any frame";
  EXPECT_FALSE(*answer);
  Step(5);
  EXPECT_EQ(server_.hits(), 0);
}

// The network counts as reachable in all rows, so the answer depends on the request: a page with
// status 200 means online, an error status or a refused connection means offline.
TEST_F(NetworkApiTest, ProbeOutcomes) {
  Reachability::SetSource([] { return NetworkReachability::ReachableViaCarrierDataNetwork; });
  struct Case {
    std::string url;
    bool online;
  } cases[] = {
      {server_.Url("/probe"), true},
      {server_.Url("/status/404"), false},
      {"http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort()) + "/", false},
  };
  for (const auto& c : cases) {
    NetworkApi::url = c.url;
    auto answer = Probe();
    ASSERT_TRUE(answer) << c.url;
    EXPECT_EQ(*answer, c.online) << c.url;
  }
}

TEST_F(NetworkApiTest, BlockedAddressAnswersFalseAfterTheFiveSecondLimit) {
  Reachability::SetSource([] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
  NetworkApi::url = server_.Url("/stall");
  auto started = std::chrono::steady_clock::now();
  auto answer = Probe();
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
  // The bound lies half a second under the limit to allow for timing slack. A lower value would
  // mean that the probe gave up early or failed for another reason.
  EXPECT_GE(took, 4.5) << "the probe waits its whole time-out";
}

TEST_F(NetworkApiTest, AddressComesFromServerSettingsOnFirstUse) {
  Reachability::SetSource([] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
  // An empty address is what makes the probe look into the server settings. The other tests assign
  // one beforehand and so bypass them.
  NetworkApi::url.clear();
  ServerSettings::Current().baseUrl = server_.Url("");
  ServerSettings::Current().probeUrl = server_.Url("/probe");
  EXPECT_EQ(Probe(), std::optional<bool>(true));
  // The address taken from the settings is kept in the static member, where later probes will find
  // it.
  EXPECT_EQ(NetworkApi::url, server_.Url("/probe"));
  EXPECT_EQ(server_.hits(), 1);
}

}  // namespace
