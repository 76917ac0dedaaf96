/*
 * Runs a content server on a loopback port over a temporary folder and checks what it serves,
 * refuses and logs. The fixture fills the folder and starts the server. Tests then reach it
 * through the engine's own requests, stepped frame by frame, through an httplib client, or through
 * a raw socket where exact bytes and timing matter. Posts are judged by reading back the log file
 * the server appends to in that same folder, so a test's log is gone with its folder. The last
 * test needs no server and checks the shape of the JSON documents shipped with the assets.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/net/ContentServer.h"
#include "engine/net/HttpRequest.h"

using namespace engine;
namespace fs = std::filesystem;
using testing_support::StepUntil;

namespace {

// The parent folders come first because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed by the end of the statement and can be served at
// once.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A loopback connection that sends exactly the bytes given, each wait bounded.
class RawClient {
 public:
  // Failure to connect is recorded rather than thrown, so a test must check connected() first. The
  // timeouts are set before connect() because on Linux the send timeout bounds the connect as
  // well.
  explicit RawClient(int port, int timeoutSeconds = 10) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{timeoutSeconds, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { ::close(fd_); }
  // A copy would close the same descriptor a second time, perhaps after the system had given that
  // number to another socket.
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  // False once the server stopped taking bytes (it refused and closed).
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      // send() may take only part of the bytes, so the loop drops what was taken and goes on with
      // the rest. MSG_NOSIGNAL turns a write to a closed connection into an error return; without
      // it SIGPIPE would end the whole test process.
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // The status of the response, or -1 when none came before the connection ended.
  int Status() {
    std::string got;
    char buf[4096];
    // Only the status line matters, so reading stops at the first line end, however the bytes were
    // split over reads. A timeout, an error and an orderly close all leave the loop the same way.
    while (got.find("\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    // "HTTP/1.1 " is 9 characters, so the code sits at positions 9 to 11 and at least 12
    // characters are needed: "HTTP/1.1 413 ..." gives 413.
    if (got.rfind("HTTP/1.1 ", 0) != 0 || got.size() < 12) return -1;
    return std::stoi(got.substr(9, 3));
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// Each header passed in must end with its own CRLF; the CRLF added last then forms the blank line
// that ends the head.
std::string PostHead(const std::string& path, const std::string& headers) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// Frames a body for Transfer-Encoding: chunked. Sizes are written in hex: 300000 bytes in chunks
// of 65536 become four chunks headed 10000 and a last one of 37856 bytes headed 93e0, then the
// zero chunk that ends the body. An empty body yields just that zero chunk. The chunk size must
// not be 0, or the loop would not advance.
std::string Chunked(const std::string& body, std::size_t chunk) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); i += chunk) {
    const std::string piece = body.substr(i, chunk);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    out += size + piece + "\r\n";
  }
  return out + "0\r\n\r\n";
}

std::string Gzip(const std::string& body) {
  httplib::detail::gzip_compressor gz;
  std::string out;
  // The true marks this as the last input, so the compressor also writes the end of the gzip
  // stream. Output may arrive in several pieces, hence the append.
  gz.compress(body.data(), body.size(), true, [&](const char* d, size_t n) {
    out.append(d, n);
    return true;
  });
  return out;
}

// A missing file yields no lines, which is how tests see that nothing was logged. A line that is
// not whole JSON makes parse() throw. The ordered type keeps keys as written, so a dump can be
// compared with the order the fields were sent in.
std::vector<nlohmann::ordered_json> LoggedLines(const fs::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

class ContentServerTest : public testing_support::EngineTest {
 protected:
  ContentServerTest() : content_(outer_.path() / "content"), server_(content_) {
    WriteText(content_ / "KVR" / "TNV_VRNX_AdmobAdUnits.php", R"({"Id":"1"})");
    WriteText(content_ / "InAppMessaging.php", "[]");
    WriteText(content_ / "KVR" / "Empty.php", "");
    // This file lies beside the content folder, not in it, and is the target of the escape
    // attempts below.
    WriteText(outer_.path() / "secret.txt", "do not serve");
    std::string error;
    // Port 0 lets the system pick a free port, so tests can run side by side; port() and baseUrl()
    // then give the real one.
    EXPECT_TRUE(server_.Start(0, &error)) << error;
  }
  // The engine belongs to the base class and would otherwise outlive server_, so it is dropped
  // here while the server is still there to see its connections close.
  ~ContentServerTest() override { engine_.reset(); }

  std::shared_ptr<HttpRequest> Run(std::shared_ptr<HttpRequest> r) {
    r->Send();
    EXPECT_TRUE(StepUntil(eng(), [&] { return r->IsDone(); }));
    return r;
  }

  // A raw request line, so the path reaches the server exactly as written.
  int RawStatus(const std::string& path) {
    httplib::Client c("127.0.0.1", server_.port());
    auto res = c.Get(path.c_str());
    return res ? res->status : -1;
  }

  // The order matters: content_ and server_ are built from the members above them, and on the way
  // out the server is destroyed before its folder is removed.
  testing_support::TempDir outer_;
  fs::path content_;
  ContentServer server_;
};

TEST_F(ContentServerTest, ServesFilesAtTheirPaths) {
  auto units = Run(HttpRequest::Get(server_.baseUrl() + "/KVR/TNV_VRNX_AdmobAdUnits.php"));
  ASSERT_EQ(units->result(), HttpResult::Success) << units->error();
  EXPECT_EQ(units->text(), R"({"Id":"1"})");
  auto withQuery = Run(HttpRequest::Get(server_.baseUrl() + "/InAppMessaging.php?x=1"));
  EXPECT_EQ(withQuery->text(), "[]");
  // A file of no bytes is a successful answer with no data, unlike a missing file, which is a 404
  // reported as a protocol error.
  auto empty = Run(HttpRequest::Get(server_.baseUrl() + "/KVR/Empty.php"));
  EXPECT_EQ(empty->result(), HttpResult::Success) << empty->error();
  EXPECT_TRUE(empty->data().empty());
  auto missing = Run(HttpRequest::Get(server_.baseUrl() + "/KVR/Missing.php"));
  EXPECT_EQ(missing->result(), HttpResult::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
  // The base address is the default reachability probe.
  auto home = Run(HttpRequest::Get(server_.baseUrl()));
  EXPECT_EQ(home->result(), HttpResult::Success) << home->error();
}

TEST_F(ContentServerTest, PathsOutsideTheFolderAre404) {
  // Neither link has a ".." in its address, so the refusal has to come from where the link leads,
  // not from how the path is spelled.
  fs::create_symlink(outer_.path() / "secret.txt", content_ / "link.txt");
  fs::create_directory_symlink(outer_.path(), content_ / "up");
  for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/KVR/%2E%2E/%2e%2e/secret.txt", "/KVR/..%2fsecret.txt",
                           "/..%5csecret.txt", "/link.txt", "/up/secret.txt", "//", "/KVR", "/KVR/./TNV_VRNX_AdmobAdUnits.php",
                           "/KVR%00/x"}) {
    // Directories and paths with a dot segment get the same 404, even
    // "/KVR/./TNV_VRNX_AdmobAdUnits.php", whose file does exist.
    EXPECT_EQ(RawStatus(path), 404) << path;
  }
}

struct ResolveCase {
  const char* path;
  bool refused;
};

// An empty result from Resolve means refused. The root is an empty folder, so the accepted cases
// also show that the file need not exist. "/a/../b" is refused although it would end up inside the
// root: a ".." is not worked out, just turned down.
TEST(ContentServerResolve, RefusesEscapesBeforeTouchingFiles) {
  testing_support::TempDir root;
  const ResolveCase cases[] = {
      {"/KVR/LocomotiveApi.php", false}, {"/a//b", false},  {"", true},         {"/", true},
      {"/..", true},                     {"/a/../b", true}, {"/./a", true},     {"/a\\..\\b", true},
      {"/a\\b", true},                   {"///", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentServer::Resolve(root.path(), c.path).empty(), c.refused) << c.path;
  // The length is given because a plain literal would end at the NUL and test "/a" instead.
  std::string nul("/a\0b", 4);
  EXPECT_TRUE(ContentServer::Resolve(root.path(), nul).empty());
  // The root is made canonical first, since the temporary folder may itself be reached through a
  // link and Resolve answers with the real path.
  EXPECT_EQ(ContentServer::Resolve(root.path(), "/KVR/x.php"), fs::canonical(root.path()) / "KVR" / "x.php");
}

TEST_F(ContentServerTest, FormPostsAreAppendedAsJsonLines) {
  // The values hold "&" and "=", which separate fields in a form body, so they survive only if
  // encoding and decoding agree. The empty value must be kept as well.
  auto first = Run(HttpRequest::PostForm(server_.baseUrl() + "/KVR/TNVVORNEX-StoreDownloads.php",
                                         {{"title", "Blue & Gold"}, {"device", "x=1"}, {"a", ""}}));
  ASSERT_EQ(first->result(), HttpResult::Success) << first->error();
  Run(HttpRequest::PostForm(server_.baseUrl() + "/KVR/TnvVornexReview.php", {{"stars", "5"}}));
  auto text = ReadTextFile(content_ / ContentServer::kPostLogName);
  ASSERT_TRUE(text);
  std::istringstream lines(*text);
  std::string line1, line2, extra;
  std::getline(lines, line1);
  std::getline(lines, line2);
  // A third read must fail: two posts make exactly two lines.
  EXPECT_FALSE(std::getline(lines, extra));
  auto a = nlohmann::ordered_json::parse(line1);
  EXPECT_EQ(a["path"], "/KVR/TNVVORNEX-StoreDownloads.php");
  EXPECT_EQ(a["fields"].dump(), R"({"title":"Blue & Gold","device":"x=1","a":""})");
  EXPECT_EQ(std::string(a["time"]).size(), 20u);  // 2026-01-01T00:00:00Z
  auto b = nlohmann::ordered_json::parse(line2);
  EXPECT_EQ(b["fields"]["stars"], "5");
}

// The body cap holds after framing and content decoding; anything within it is logged whole.
TEST_F(ContentServerTest, PostBodiesAreCappedWhateverTheirFraming) {
  const std::size_t cap = 1 << 20;
  // "title=" takes 6 bytes, so the whole body is exactly the cap of 1048576 bytes and the logged
  // value is cap - 6 = 1048570. The next case is one byte longer and is refused.
  const std::string bigForm = "title=" + std::string(cap - 6, 'a');
  const std::string form = "application/x-www-form-urlencoded";
  const std::string plain = "text/plain";
  const struct {
    const char* what;
    std::string head;
    std::string body;
    int status;
    std::size_t loggedBytes;  // of the field or body; 0: nothing logged
  } cases[] = {
      {"form at the cap", "Content-Type: " + form + "\r\nContent-Length: " + std::to_string(bigForm.size()) + "\r\n",
       bigForm, 200, cap - 6},
      {"form past the cap", "Content-Type: " + form + "\r\nContent-Length: " + std::to_string(cap + 1) + "\r\n",
       std::string(cap + 1, 'a'), 413, 0},
      {"chunked within the cap", "Content-Type: " + plain + "\r\nTransfer-Encoding: chunked\r\n",
       Chunked(std::string(300000, 'c'), 65536), 200, 300000},
      {"chunked past the cap", "Content-Type: " + plain + "\r\nTransfer-Encoding: chunked\r\n",
       Chunked(std::string(3 * cap, 'c'), 65536), 413, 0},
      {"gzip within the cap", "Content-Type: " + plain + "\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                  std::to_string(Gzip(std::string(500000, 'z')).size()) + "\r\n",
       Gzip(std::string(500000, 'z')), 200, 500000},
      // a few kilobytes that inflate to 64 MiB
      {"gzip inflating past the cap", "Content-Type: " + plain + "\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                          std::to_string(Gzip(std::string(64 * cap, 'z')).size()) + "\r\n",
       Gzip(std::string(64 * cap, 'z')), 413, 0},
      {"chunked gzip past the cap",
       "Content-Type: " + plain + "\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
       Chunked(Gzip(std::string(8 * cap, 'z')), 1024), 413, 0},
  };
  const fs::path logFile = content_ / ContentServer::kPostLogName;
  for (const auto& c : cases) {
    // Starting each case without a log makes the lines found afterwards belong to that case alone.
    fs::remove(logFile);
    RawClient client(server_.port());
    ASSERT_TRUE(client.connected()) << c.what;
    // The result of Send is ignored because the server may refuse and close before the whole body
    // is sent. The status and the log decide the case.
    client.Send(PostHead("/KVR/TNVVORNEX-StoreDownloads.php", c.head) + c.body);
    const int status = client.Status();
    // A refusal may reach the client as a closed connection while it is still sending.
    if (c.status == 200 || status != -1) {
      EXPECT_EQ(status, c.status) << c.what;
    }
    const auto lines = LoggedLines(logFile);
    if (c.loggedBytes == 0) {
      EXPECT_TRUE(lines.empty()) << c.what;
      continue;
    }
    // A fatal assertion would end the whole table here; this records the failure and moves on to
    // the next case, and keeps lines[0] from being read when there is none.
    if (lines.size() != 1u) {
      ADD_FAILURE() << c.what << ": " << lines.size() << " lines logged";
      continue;
    }
    // Form posts are logged as "fields", other bodies as one "body" string. The sizes are those
    // after unframing and inflating, such as 500000 for the gzip case.
    const auto& logged = lines[0].contains("fields") ? lines[0]["fields"]["title"] : lines[0]["body"];
    EXPECT_EQ(logged.get<std::string>().size(), c.loggedBytes) << c.what;
  }
  // The server still answers after the refusals.
  EXPECT_EQ(RawStatus("/InAppMessaging.php"), 200);
}

// Clients that send a request a byte at a time hold a worker each; the others are served.
TEST_F(ContentServerTest, SlowClientsDoNotHoldUpOthers) {
  constexpr int kSlow = 16;  // more than a small machine's default worker count
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawClient>(server_.port()));
    ASSERT_TRUE(slow.back()->connected());
    // There is no blank line after the request line, so the head is unfinished and the server has
    // to keep waiting for more.
    slow.back()->Send("GET /InAppMessaging.php HTTP/1.1\r\n");
  }
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    // Bounded: at most 40 rounds of 250 ms, stopped as soon as the checks below end.
    for (int round = 0; round < 40 && !done; ++round) {
      // The bytes extend a header line that never ends, so each connection stays active without
      // ever becoming a full request.
      for (auto& c : slow) c->Send("X");
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });
  httplib::Client fast("127.0.0.1", server_.port());
  fast.set_connection_timeout(5);
  // 5 seconds is shorter than the 10 the slow clients can last, so a server they had blocked would
  // fail the request rather than answer it late.
  fast.set_read_timeout(5);
  for (int i = 0; i < 3; ++i) {
    auto res = fast.Get("/KVR/TNV_VRNX_AdmobAdUnits.php");
    ASSERT_TRUE(res) << "request " << i << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
  }
  // Set before the join, so the thread leaves after its current round instead of running all 40.
  done = true;
  trickle.join();
}

// Two servers on one folder append to one log; every line stays whole.
TEST_F(ContentServerTest, TwoServersOnOneFolderNeverTearLines) {
  ContentServer second(content_);
  std::string error;
  ASSERT_TRUE(second.Start(0, &error)) << error;
  constexpr int kPerClient = 12;
  const std::string value(200000, 'v');  // well past any stream buffer
  std::atomic<int> ok{0};
  // Two threads post to the first server and one to the second, so writers compete both within one
  // server and between two.
  auto post = [&](int port, const char* who) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10);
    for (int i = 0; i < kPerClient; ++i) {
      auto res = c.Post("/KVR/TnvVornexReview.php", httplib::Params{{"who", who}, {"v", value}});
      if (res && res->status == 200) ++ok;
    }
  };
  std::thread a(post, server_.port(), "a"), b(post, second.port(), "b"), c(post, server_.port(), "c");
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(ok, 3 * kPerClient);
  std::vector<nlohmann::ordered_json> lines;
  // A torn line would not parse and would throw here. The count (3 x 12 = 36) and the value sizes
  // below then rule out lost or shortened entries.
  ASSERT_NO_THROW(lines = LoggedLines(content_ / ContentServer::kPostLogName));
  ASSERT_EQ(lines.size(), static_cast<size_t>(3 * kPerClient));
  for (const auto& line : lines) EXPECT_EQ(line["fields"]["v"].get<std::string>().size(), value.size());
}

TEST_F(ContentServerTest, MultipartFormsAreLoggedAsFields) {
  httplib::Client c("127.0.0.1", server_.port());
  // The two empty strings are the file name and content type; without a file name a part is a
  // plain field. The log has the same form as for a url-encoded post, in the order sent.
  auto res = c.Post("/KVR/TnvVornexReview.php", httplib::MultipartFormDataItems{{"stars", "5", "", ""}, {"note", "ok", "", ""}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  auto lines = LoggedLines(content_ / ContentServer::kPostLogName);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["fields"].dump(), R"({"stars":"5","note":"ok"})");

}

TEST_F(ContentServerTest, PostToARefusedPathIsNotLogged) {
  httplib::Client c("127.0.0.1", server_.port());
  auto res = c.Post("/../outside.php", "k=v", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  // The log file is not even created: the path is refused before anything is written.
  EXPECT_FALSE(fs::exists(content_ / ContentServer::kPostLogName));
}

TEST(ContentServerStart, MissingFolderAndBusyPortFail) {
  testing_support::TempDir root;
  ContentServer missing(root.path() / "nope");
  std::string error;
  // The constructor accepts a folder that does not exist; the error comes from Start.
  EXPECT_FALSE(missing.Start(0, &error));
  EXPECT_NE(error.find("content folder not found"), std::string::npos);

  ContentServer first(root.path());
  ASSERT_TRUE(first.Start(0, &error)) << error;
  EXPECT_TRUE(first.running());
  ContentServer second(root.path());
  // The port is still held by the first server, so the second must fail instead of sharing it.
  EXPECT_FALSE(second.Start(first.port(), &error));
  first.Stop();
  EXPECT_FALSE(first.running());
}

}  // namespace

namespace {

// The documents the game fetches first ship in assets/server; a typo there would only show
// as ads quietly falling back to defaults.
TEST(ShippedServerContent, FirstDocumentsHaveTheirShapes) {
  fs::path root = testing_support::SourceAssetsDir() / "server";
  auto read = [&](const char* rel) {
    auto text = ReadTextFile(root / rel);
    EXPECT_TRUE(text) << rel;
    // An unreadable file is reported above and then parsed as JSON null, so the checks that follow
    // fail normally instead of throwing.
    return nlohmann::json::parse(text.value_or("null"));
  };
  auto units = read("KVR/TNV_VRNX_AdmobAdUnits.php");
  for (const char* k : {"Id", "RewardedHigh", "RewardedMid", "RewardedAllPrice", "InterstitialHigh", "InterstitialMid",
                        "InterstitialAllPrice", "BannerHigh", "BannerMid", "BannerAllPrice", "MRecBannerHigh",
                        "MRecBannerMid", "MRecBannerAllPrice", "AppOpenHigh", "AppOpenMid", "AppOpenAllPrice"})
    EXPECT_TRUE(units.contains(k) && units[k].is_string()) << k;
  EXPECT_TRUE(units["AggressivePreload"].is_number_integer());

  auto switches = read("KVR/AdSwitches.php");
  const char* keys[] = {"BannerState", "M_Rect_State", "M_Rect_Loading_State", "AppOpenState", "appOpenAdSessionLimit",
                        "AdWaitTime", "EnableIntersFirstSession", "FirstSessionAdInSec", "EnableIntersSecondSession",
                        "SecondSessionAdInSec", "ShowInterstitialAdOnLaunch", "EnableLog"};
  // With the key checks below, equal counts mean there are no extra keys either, so a misspelled
  // addition is caught too.
  EXPECT_EQ(switches.size(), std::size(keys));
  for (const char* k : keys) EXPECT_TRUE(switches.contains(k) && switches[k].is_number_integer()) << k;

  auto campaigns = read("InAppMessaging.php");
  ASSERT_TRUE(campaigns.is_array() && !campaigns.empty());
  // is_object() is tested first because value() throws on anything else. A missing name reads as
  // "" and fails just like an empty one.
  for (const auto& c : campaigns) EXPECT_TRUE(c.is_object() && c.value("CampaignName", "") != "") << c.dump();
}

}  // namespace
