/*
 * Drives HTTP transfers through one libcurl multi handle and records their outcome in the
 * requests. Start gives a request an easy handle and enters both in active_; Poll, run by the
 * frame hook, advances the transfers and passes finished ones to Complete. While curl performs,
 * OnBody and OnHeader carry the incoming bytes into the request. Complete either re-arms the same
 * easy handle for a redirect or finishes and releases the request. An easy handle has to leave the
 * multi handle before it is freed or configured again.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/io/Texture2D.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/ServerSettings.h"
#include "engine/net/UrlPolicy.h"

namespace engine {

namespace {
constexpr int kMaxRedirects = 10;
constexpr long kBufferSize = 256 * 1024;  // fewer, larger reads per poll for big bundles
constexpr auto kPollBudget = std::chrono::milliseconds(4);
// Per frame, in lockstep: long enough for any loopback answer, short enough that a stalled
// transfer only slows the run.
constexpr auto kLockstepWait = std::chrono::milliseconds(100);

// curl_global_init has to precede other libcurl use and is process-wide, so the once flag covers a
// second engine creating its own client.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Strips only the end: "HTTP/1.1 404 Not Found\r\n" becomes "HTTP/1.1 404 Not Found", which
// Complete can use as the error text.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

size_t HttpClient::OnBody(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<HttpRequest*>(user);
  size_t n = size * count;
  // Poll zeroes this counter before each perform, so a non-zero value afterwards tells it that
  // data is still arriving.
  if (r->client_) r->client_->received_ += n;
  // Returning fewer bytes than were offered makes libcurl end the transfer with a write error;
  // overCap_ then lets Complete report the size limit instead.
  return r->AppendBody(data, n) ? n : 0;
}

size_t HttpClient::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<HttpRequest*>(user);
  size_t n = size * count;
  r->NoteHeader(data, n);
  return n;
}

// --- HttpRequest's transfer hooks (called from libcurl on the main thread) ---

bool HttpRequest::AppendBody(const char* data, std::size_t n) {
  // A body may fill the cap exactly: with a cap of 100 and 90 bytes held, 10 more are taken and 11
  // are refused whole. This also stops bodies whose length was never announced.
  if (body_.size() + n > cap_) {
    overCap_ = true;
    return false;
  }
  body_.insert(body_.end(), reinterpret_cast<const std::uint8_t*>(data), reinterpret_cast<const std::uint8_t*>(data) + n);
  return true;
}

void HttpRequest::NoteHeader(const char* data, std::size_t n) {
  if (n >= 5 && std::string_view(data, 5) == "HTTP/") {
    // A new response begins (after a 100 Continue, or a redirect).
    statusLine_ = Trim(std::string(data, n));
  } else if (n <= 2 && easy_) {
    // End of the headers: make room for the announced body once, within the cap.
    curl_off_t length = -1;
    // The length stays at -1 when the server announces none, and then nothing is reserved; the
    // vector simply grows as data comes in.
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0 && static_cast<std::size_t>(length) <= cap_) body_.reserve(static_cast<std::size_t>(length));
  }
}

// --- HttpClient ---

HttpClient::HttpClient() {
  GlobalInit();
  multi_ = curl_multi_init();
  engine_ = &Engine::Current();
  hook_ = engine_->AddHook(FramePhase::FrameStart, [this] { Poll(); });
}

HttpClient::~HttpClient() {
  // The hook captures this, so it goes first: no Poll can run on a client being torn down.
  engine_->RemoveHook(hook_);
  // The local map keeps the requests alive through the loop while active_ is already empty.
  auto active = std::move(active_);
  active_.clear();
  for (auto& [easy, request] : active) {
    request->client_ = nullptr;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    Release(*request);
    request->Finish(HttpResult::ConnectionError, "Request aborted");
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::Current() { return Engine::Current().Service<HttpClient>(); }

bool HttpClient::Configure(HttpRequest& r) {
  CURL* e = static_cast<CURL*>(r.easy_);
  const ServerSettings& settings = engine_->Service<ServerSettings>();
  // The caller's maxBytes wins over the setting for the kind, and textures share the document cap.
  // A redirect configures the request again but keeps the cap chosen the first time, since it is
  // no longer 0.
  if (r.cap_ == 0) r.cap_ = r.maxBytes ? r.maxBytes
                                       : (r.kind_ == HttpRequest::Kind::Bundle ? settings.maxBundleBytes
                                                                               : settings.maxDocumentBytes);
  curl_easy_setopt(e, CURLOPT_URL, r.url_.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are followed here, after the address check
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // A proxy from the environment cannot reach this machine's own loopback server.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.errorBuffer_);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
  // Lets libcurl refuse an announced length above the cap before the body is read; AppendBody
  // covers the rest.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.cap_));
  static const std::string agent = "trainsim/" + Application::version();
  curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
  if (r.timeout > 0) {
    curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(r.timeout));
  } else if (settings.stallSeconds > 0) {
    // No overall limit, but a server that stops sending is not waited on for ever.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.stallSeconds));
    // Together these end a transfer that averages under 1 byte per second for stallSeconds, so a
    // slow but moving download carries on.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stallSeconds));
  }
  if (r.method_ == HttpRequest::Method::Post) {
    // The size has to be set before COPYPOSTFIELDS, which copies that many bytes at once.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.postBody_.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.postBody_.c_str());
    // The list is built once and reused when a redirect repeats the POST; Release frees it.
    if (!r.headers_) {
      r.headers_ = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
      // No "Expect: 100-continue" round trip for small forms.
      r.headers_ = curl_slist_append(static_cast<curl_slist*>(r.headers_), "Expect:");
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(r.headers_));
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  return true;
}

void HttpClient::Start(const std::shared_ptr<HttpRequest>& request) {
  CURL* e = curl_easy_init();
  if (!e) {
    request->Finish(HttpResult::ConnectionError, "Cannot create a transfer");
    return;
  }
  // Configure reads easy_, so it is set first. libcurl holds raw pointers to the request, and the
  // reference in active_ keeps it alive until the transfer ends or is aborted.
  request->easy_ = e;
  request->client_ = this;
  Configure(*request);
  active_[e] = request;
  curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
}

// Call only once the easy handle is out of the multi handle. The pointers are nulled, so a second
// call does nothing.
void HttpClient::Release(HttpRequest& r) {
  if (r.easy_) curl_easy_cleanup(static_cast<CURL*>(r.easy_));
  r.easy_ = nullptr;
  if (r.headers_) curl_slist_free_all(static_cast<curl_slist*>(r.headers_));
  r.headers_ = nullptr;
  r.client_ = nullptr;
}

void HttpClient::Abort(HttpRequest& r) {
  // Without an easy handle there is no transfer to stop, either because none was started or
  // because it was already released.
  if (!r.easy_) return;
  void* easy = r.easy_;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
  auto keep = active_[easy];  // the map may hold the last reference
  active_.erase(easy);
  Release(r);
}

void HttpClient::Poll() {
  if (active_.empty()) return;
  const auto lockstepUntil = std::chrono::steady_clock::now() + kLockstepWait;
  for (;;) {
    // Perform again while data keeps arriving, within a small budget: one read per frame would
    // hold a large download to a few megabytes a frame. Outside lockstep nothing here waits on
    // a socket.
    auto until = std::chrono::steady_clock::now() + kPollBudget;
    int running = 0;
    do {
      received_ = 0;
      curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    } while (running > 0 && received_ > 0 && std::chrono::steady_clock::now() < until);
    int left = 0;
    // Complete gets the handle and result by value because removing a handle from the multi handle
    // invalidates the message m points to.
    while (CURLMsg* m = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
      if (m->msg == CURLMSG_DONE) Complete(m->easy_handle, m->data.result);
    }
    // The deadline is tested after the work, so even a stalled transfer gets a round every frame.
    // Otherwise lockstep repeats with socket waits of up to 5 ms until active_ is empty or 100 ms
    // have passed.
    if (!lockstep_ || active_.empty() || std::chrono::steady_clock::now() >= lockstepUntil) return;
    int ready = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 5, &ready);
  }
}

void HttpClient::Complete(void* easy, int curlCode) {
  auto it = active_.find(easy);
  if (it == active_.end()) return;
  // This copy keeps the request alive after its entry is erased from active_.
  std::shared_ptr<HttpRequest> r = it->second;
  CURL* e = static_cast<CURL*>(easy);
  CURLM* multi = static_cast<CURLM*>(multi_);
  auto code = static_cast<CURLcode>(curlCode);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  r->status_ = status;

  if (code == CURLE_OK && status >= 300 && status < 400) {
    char* location = nullptr;
    curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location);
    if (location) {
      // Copied because the pointer belongs to the easy handle, which is about to be reused or
      // freed.
      std::string next = location;
      std::string reason;
      curl_multi_remove_handle(multi, e);
      // With kMaxRedirects at 10, the tenth redirect is followed and the eleventh ends the
      // request. Each new address passes the same check as the one given to Send.
      if (r->redirects_ >= kMaxRedirects || !IsAllowedUrl(next, &reason)) {
        active_.erase(it);
        Release(*r);
        r->body_.clear();
        r->Finish(HttpResult::ConnectionError, r->redirects_ >= kMaxRedirects
                                                   ? "Too many redirects"
                                                   : "Redirect not allowed: " + reason);
        return;
      }
      ++r->redirects_;
      r->url_ = next;
      // Drops what the redirect response delivered, so the final body, status line and error text
      // come from the last hop alone.
      r->body_.clear();
      r->statusLine_.clear();
      r->errorBuffer_[0] = '\0';
      // As browsers do: 303, and 301/302 after a POST, continue as a GET.
      if (status == 303 || ((status == 301 || status == 302) && r->method_ == HttpRequest::Method::Post)) {
        r->method_ = HttpRequest::Method::Get;
        // The form headers are still attached to the easy handle, and the GET branch of Configure
        // does not touch them. A 307 or 308 skips this block and sends the same form again.
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
      }
      Configure(*r);
      curl_multi_add_handle(multi, e);
      return;
    }
  }

  curl_multi_remove_handle(multi, e);
  active_.erase(it);
  if (code == CURLE_OK) {
    // The body is kept here, so a caller can still read the page that came with a 404. A 3xx
    // without a redirect target also gets this far and is handled like a 2xx.
    if (status >= 400) {
      r->Finish(HttpResult::ProtocolError, r->statusLine_.empty() ? "HTTP " + std::to_string(status) : r->statusLine_);
    } else if (r->kind_ == HttpRequest::Kind::Texture) {
      std::string why;
      r->texture_ = Texture2D::Decode(r->body_, {}, &why);
      if (r->texture_) r->Finish(HttpResult::Success, {});
      else r->Finish(HttpResult::DataProcessingError, "Not an image: " + why);
    } else {
      r->Finish(HttpResult::Success, {});
    }
  } else if (r->overCap_ || code == CURLE_FILESIZE_EXCEEDED) {
    r->body_.clear();
    r->body_.shrink_to_fit();
    r->Finish(HttpResult::DataProcessingError,
              "Response is larger than the limit of " + std::to_string(r->cap_) + " bytes");
  } else {
    // The buffer holds curl's detailed message when there is one; the generic text for the code is
    // the fallback.
    std::string text = r->errorBuffer_[0] ? std::string(r->errorBuffer_) : std::string(curl_easy_strerror(code));
    r->body_.clear();
    r->Finish(HttpResult::ConnectionError, text);
  }
  Release(*r);
}

}  // namespace engine
