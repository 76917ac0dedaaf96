/*
 * Drives the engine's HTTP requests against a loopback server and checks how each one ends: its
 * result, status, error text and body. The fixture registers one route per behaviour before
 * starting the server, and Run sends a request and steps the engine until it is done, since
 * answers are taken in during frames. The stall route holds its answer back, which gives the
 * timeout, cancel and shutdown tests a transfer still in flight. The last test checks the address
 * rules as plain text, without a server.
 */
#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Texture2D.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/ServerSettings.h"
#include "engine/net/UrlPolicy.h"

using namespace engine;
using testing_support::StepUntil;

namespace {

// An empty component, there so that a routine has an owner that can stop it or be destroyed.
class Host : public Component {};

class HttpRequestTest : public testing_support::EngineTest {
 protected:
  HttpRequestTest() {
    auto& s = server_.server();
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get("/500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    // The handler blocks in Stall(), so a client sees an accepted request with no answer.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server_.Stall();
      res.set_content("late", "text/plain");
    });
    s.Get("/redirect-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    // Reached over an allowed address but pointing to another scheme, so the address rules must be
    // applied to each redirect target and not just to the first address.
    s.Get("/redirect-ftp", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1:1/file");
    });
    s.Get("/redirect-loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/redirect-loop"); });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "application/octet-stream");
    });
    s.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
      Texture2D t(3, 2, Color32{10, 20, 30, 255});
      Bytes png = t.EncodeToPNG();
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    // Echoes the content type and the raw body joined by "|", so a test can check both from one
    // text.
    s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    s.Post("/post-then-get", [](const httplib::Request&, httplib::Response& res) {
      res.status = 303;
      res.set_header("Location", "/ok");
    });
    server_.Start();
  }
  // The engine goes first, closing its connections, so the server stops at once.
  ~HttpRequestTest() override { engine_.reset(); }

  // For requests that need frames to finish. Options such as timeout and maxBytes have to be set
  // by the caller beforehand, because this sends at once. A request that does not finish is
  // reported but still returned.
  std::shared_ptr<HttpRequest> Run(std::shared_ptr<HttpRequest> r) {
    r->Send();
    EXPECT_TRUE(StepUntil(eng(), [&] { return r->IsDone(); })) << r->url();
    return r;
  }

  testing_support::LoopbackServer server_;
};

struct GetCase {
  const char* name;
  const char* path;
  // 0 does not mean that no bytes are allowed: "/ok" with 0 still delivers its five.
  std::size_t cap;
  HttpResult result;
  // The status of the last response received. A redirect that is not followed leaves 302 here
  // although the result is a connection error.
  long status;
  const char* error;  // a fragment of the error text; "" for none
  // nullptr skips the check, while "" demands an empty body, as when one over the cap is dropped.
  const char* body;
};

// The cap is inclusive: the 4096 bytes of "/big" pass with a cap of 4096 and fail with 1024. That
// failure keeps status 200, since the server answered properly and the client turned the data
// down. Likewise 404 and 500 are protocol errors that keep whatever body was sent.
TEST_F(HttpRequestTest, GetOutcomes) {
  const GetCase cases[] = {
      {"success", "/ok", 0, HttpResult::Success, 200, "", "hello"},
      {"not found", "/404", 0, HttpResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", ""},
      {"server error keeps body", "/500", 0, HttpResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error", "boom"},
      {"empty body", "/empty", 0, HttpResult::Success, 200, "", ""},
      {"redirect followed", "/redirect-ok", 0, HttpResult::Success, 200, "", "hello"},
      {"redirect to another scheme", "/redirect-ftp", 0, HttpResult::ConnectionError, 302, "Redirect not allowed", ""},
      {"redirect loop", "/redirect-loop", 0, HttpResult::ConnectionError, 302, "Too many redirects", ""},
      {"body over the cap", "/big", 1024, HttpResult::DataProcessingError, 200, "larger than the limit of 1024", ""},
      {"body at the cap", "/big", 4096, HttpResult::Success, 200, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = HttpRequest::Get(server_.Url(c.path));
    r->maxBytes = c.cap;
    Run(r);
    EXPECT_EQ(r->result(), c.result) << ToString(r->result()) << " " << r->error();
    EXPECT_EQ(r->responseCode(), c.status);
    if (*c.error) {
      EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
    } else {
      EXPECT_EQ(r->error(), "");
    }
    if (c.body) {
      EXPECT_EQ(r->text(), c.body);
    }
  }
  // Failed transfers must leave the client's active list just as finished ones do.
  EXPECT_EQ(HttpClient::Current().activeCount(), 0u);
}

TEST_F(HttpRequestTest, RedirectRecordsFinalAddress) {
  auto r = Run(HttpRequest::Get(server_.Url("/redirect-ok")));
  EXPECT_EQ(r->url(), server_.Url("/ok"));
  EXPECT_EQ(r->originalUrl(), server_.Url("/redirect-ok"));
}

TEST_F(HttpRequestTest, RefusedAddressesAreNeverContacted) {
  // The first address uses the port of the running server, so a refusal there comes from the
  // scheme and not from a lack of anything listening.
  for (std::string url : {std::string("ftp://127.0.0.1:") + std::to_string(server_.port()) + "/ok",
                          std::string("file:///etc/passwd"), std::string("no address"), std::string("")}) {
    SCOPED_TRACE(url);
    auto r = HttpRequest::Get(url);
    r->Send();
    // No frame is stepped between Send and this check: a refused address completes the request
    // inside Send.
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->result(), HttpResult::ConnectionError);
    EXPECT_NE(r->error().find("Address not allowed"), std::string::npos) << r->error();
  }
}

TEST_F(HttpRequestTest, ConnectionRefused) {
  auto r = Run(HttpRequest::Get("http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort()) + "/"));
  EXPECT_EQ(r->result(), HttpResult::ConnectionError);
  EXPECT_FALSE(r->error().empty());
}

TEST_F(HttpRequestTest, StalledServerTimesOut) {
  auto r = HttpRequest::Get(server_.Url("/stall"));
  // In seconds, and set before Run because that sends the request.
  r->timeout = 1;
  Run(r);
  EXPECT_EQ(r->result(), HttpResult::ConnectionError);
  EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

TEST_F(HttpRequestTest, StalledServerWithoutTimeoutIsDroppedAfterStallLimit) {
  // This request has no timeout of its own, so the stall limit from the settings is what ends it.
  ServerSettings::Current().stallSeconds = 1;
  auto r = Run(HttpRequest::Get(server_.Url("/stall")));
  EXPECT_EQ(r->result(), HttpResult::ConnectionError);
}

TEST_F(HttpRequestTest, StoppedRoutineCancelsAndReleasesTransfer) {
  auto* go = GameObject::Create("host");
  auto* host = go->AddComponent<Host>();
  std::weak_ptr<HttpRequest> watch;
  bool resumed = false;
  // The lambda captures nothing and takes all it needs as parameters, because parameters are kept
  // in the coroutine's frame while captures stay in the lambda object. The request is a local of
  // that frame and the test holds a weak pointer only, so destroying the frame should free the
  // request.
  auto routine = [](std::string url, std::weak_ptr<HttpRequest>* out, bool* resumed) -> Routine {
    auto r = HttpRequest::Get(url);
    *out = r;
    co_await r->Send();
    *resumed = true;
  };
  RoutineHandle h = host->StartRoutine(routine(server_.Url("/stall"), &watch, &resumed));
  // The routine runs up to its first co_await inside StartRoutine, so the transfer is already
  // counted without a step.
  ASSERT_EQ(HttpClient::Current().activeCount(), 1u);
  Step(5);  // the request is on the wire
  host->StopRoutine(h);
  // Checked before any further step: stopping the routine cancels the transfer at once.
  EXPECT_EQ(HttpClient::Current().activeCount(), 0u);
  Step(3);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(watch.expired()) << "the cancelled request is released";
}

TEST_F(HttpRequestTest, DestroyedOwnerCancelsTransfer) {
  auto* go = GameObject::Create("host");
  auto* host = go->AddComponent<Host>();
  // Unlike the test above, this one keeps its own reference, so the request outlives its routine
  // and its final state can be read.
  std::shared_ptr<HttpRequest> keep = HttpRequest::Get(server_.Url("/stall"));
  bool resumed = false;
  auto routine = [](std::shared_ptr<HttpRequest> r, bool* resumed) -> Routine {
    co_await r->Send();
    *resumed = true;
  };
  host->StartRoutine(routine(keep, &resumed));
  Step(5);
  Destroy(go);
  // These frames let the destruction take effect and would also resume the routine if it had
  // wrongly survived.
  Step(2);
  EXPECT_TRUE(keep->IsDone());
  EXPECT_TRUE(keep->cancelled());
  EXPECT_EQ(keep->result(), HttpResult::ConnectionError);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(HttpClient::Current().activeCount(), 0u);
}

TEST_F(HttpRequestTest, EngineShutdownAbortsTransfersInFlight) {
  auto r = HttpRequest::Get(server_.Url("/stall"));
  r->Send();
  Step(3);
  // The old engine goes away with the transfer still open. It has to mark the request as done, or
  // code holding the request would wait for ever.
  RestartEngine();
  EXPECT_TRUE(r->IsDone());
  EXPECT_EQ(r->result(), HttpResult::ConnectionError);
  r->Cancel();  // after its client is gone: nothing to do, no crash
}

TEST_F(HttpRequestTest, FormPostIsEncodedInOrder) {
  FormFields fields = {{"b", "1&c=2"}, {"a", "x y=\xC3\xA9"}, {"empty", ""}};
  // Each field keeps its place, with b before a. A space becomes %20 and not "+", "&" and "="
  // inside a value become %26 and %3D, and the two UTF-8 bytes of the accented letter are escaped
  // one by one. An empty value keeps its "=".
  EXPECT_EQ(HttpRequest::EncodeForm(fields), "b=1%26c%3D2&a=x%20y%3D%C3%A9&empty=");
  auto r = Run(HttpRequest::PostForm(server_.Url("/form"), fields));
  ASSERT_EQ(r->result(), HttpResult::Success) << r->error();
  EXPECT_EQ(r->text(), "application/x-www-form-urlencoded|b=1%26c%3D2&a=x%20y%3D%C3%A9&empty=");
}

TEST_F(HttpRequestTest, PostAnsweredWithSeeOtherContinuesAsGet) {
  // "/ok" is registered for GET alone, so its "hello" shows that the method was changed after the
  // 303 and the form was not posted again.
  auto r = Run(HttpRequest::PostForm(server_.Url("/post-then-get"), {{"k", "v"}}));
  EXPECT_EQ(r->result(), HttpResult::Success) << r->error();
  EXPECT_EQ(r->text(), "hello");
}

TEST_F(HttpRequestTest, TextureDownloadDecodesOrFails) {
  auto img = Run(HttpRequest::GetTexture(server_.Url("/image.png")));
  ASSERT_EQ(img->result(), HttpResult::Success) << img->error();
  ASSERT_TRUE(img->texture());
  EXPECT_EQ(img->texture()->width(), 3);
  EXPECT_EQ(img->texture()->height(), 2);
  // The served picture is a single colour, {10, 20, 30, 255}, so the green of any pixel is 20.
  EXPECT_EQ(img->texture()->GetPixel(1, 1).g, 20);

  // The download itself works, but "hello" is not an image, so the failure comes from decoding and
  // no texture is left.
  auto notImage = Run(HttpRequest::GetTexture(server_.Url("/ok")));
  EXPECT_EQ(notImage->result(), HttpResult::DataProcessingError);
  EXPECT_FALSE(notImage->texture());
}

TEST_F(HttpRequestTest, BundleCapComesFromSettings) {
  ServerSettings::Current().maxBundleBytes = 100;
  ServerSettings::Current().maxDocumentBytes = 100000;
  // Both requests fetch the same 4096 bytes, so only the kind of request differs: the bundle meets
  // its limit of 100 and keeps no partial data, while the document is well below 100000.
  auto bundle = Run(HttpRequest::GetBundle(server_.Url("/big")));
  EXPECT_EQ(bundle->result(), HttpResult::DataProcessingError);
  EXPECT_TRUE(bundle->data().empty());
  auto doc = Run(HttpRequest::Get(server_.Url("/big")));
  EXPECT_EQ(doc->result(), HttpResult::Success);
  EXPECT_EQ(doc->data().size(), 4096u);
}

struct UrlCase {
  const char* url;
  bool allowed;
};

TEST(UrlPolicy, HttpsAnywhereHttpOnlyToLoopback) {
  // Checked as text only; nothing is contacted.
  const UrlCase cases[] = {
      {"https://content.example/KVR/x.php", true},
      {"HTTPS://content.example", true},
      {"http://127.0.0.1:8080/a", true},
      {"http://127.1.2.3/a", true},
      {"http://localhost/a", true},
      {"http://LOCALHOST:9/a", true},
      {"http://[::1]:9/a", true},
      {"http://content.example/a", false},
      {"http://192.0.2.1/a", false},
      {"http://127.0.0.1.example/a", false},
      {"http://128.0.0.1/a", false},
      {"ftp://127.0.0.1/a", false},
      {"file:///etc/passwd", false},
      {"//127.0.0.1/a", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllowedUrl(c.url), c.allowed) << c.url;
}

}  // namespace
