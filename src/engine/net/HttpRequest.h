// One HTTP request, awaitable from a routine:
//
//   auto req = HttpRequest::Get(url);
//   req->timeout = 10;                 // whole seconds; 0 = none
//   co_await req->Send();              // resumes on the main thread once it has finished
//   if (req->result() == HttpResult::Success) Use(req->text());
//
// Transfers run in the engine's HttpClient (libcurl multi, polled at the start of each frame),
// so nothing here blocks the main thread. Stopping the routine that waits cancels the request:
// the transfer is aborted and its memory released. Addresses are checked with IsAllowedUrl,
// redirects included; TLS peer and host verification are always on.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Routine.h"

namespace engine {

class HttpClient;
class Texture2D;

enum class HttpResult {
  InProgress,
  Success,
  ConnectionError,      // no connection, name lookup failed, time-out, refused address, aborted
  ProtocolError,        // HTTP status 400 or above
  DataProcessingError,  // the body could not be taken: over the size cap, or not an image
};

const char* ToString(HttpResult r);

// Form fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

class HttpRequest : public PendingOperation, public std::enable_shared_from_this<HttpRequest> {
 public:
  enum class Method { Get, Post };
  enum class Kind { Document, Bundle, Texture };

  // A GET of a document (capped at ServerSettings::maxDocumentBytes).
  static std::shared_ptr<HttpRequest> Get(std::string url);
  // A GET of a content bundle (capped at ServerSettings::maxBundleBytes).
  static std::shared_ptr<HttpRequest> GetBundle(std::string url);
  // A GET whose body is decoded (PNG or JPEG) into texture(); a body that does not decode is a
  // DataProcessingError.
  static std::shared_ptr<HttpRequest> GetTexture(std::string url);
  // A POST of "application/x-www-form-urlencoded" fields, in order.
  static std::shared_ptr<HttpRequest> PostForm(std::string url, const FormFields& fields);

  // "k=v&k2=v2" with keys and values percent-encoded, so a value cannot add or change fields.
  static std::string EncodeForm(const FormFields& fields);

  ~HttpRequest() override;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // --- Set before Send ---
  int timeout = 0;           // whole seconds for the whole request; 0 or less: none
  std::size_t maxBytes = 0;  // 0: the cap of this kind from ServerSettings

  // Starts the transfer (only the first call does anything) and returns this request, ready
  // to be awaited. Needs a running engine.
  std::shared_ptr<HttpRequest> Send();

  // --- PendingOperation ---
  bool IsDone() const override { return done_; }
  // Aborts the transfer and releases it; the request ends as a ConnectionError.
  void Cancel() override;

  // --- Outcome ---
  HttpResult result() const { return result_; }
  bool cancelled() const { return cancelled_; }
  long responseCode() const { return status_; }
  // Empty on success; otherwise what went wrong ("HTTP/1.1 404 Not Found", "Couldn't connect
  // to server", ...).
  const std::string& error() const { return error_; }
  const Bytes& data() const { return body_; }
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  // Moves the body out (for large downloads handed on to their owner).
  Bytes TakeData() { return std::move(body_); }
  // The decoded image of a texture request that succeeded; otherwise null.
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const std::string& url() const { return url_; }          // after redirects
  const std::string& originalUrl() const { return originalUrl_; }
  Method method() const { return method_; }
  Kind kind() const { return kind_; }

 private:
  friend class HttpClient;
  HttpRequest(std::string url, Method method, Kind kind);
  void Finish(HttpResult r, std::string error);
  bool AppendBody(const char* data, std::size_t n);  // false: over the cap
  void NoteHeader(const char* data, std::size_t n);

  std::string originalUrl_;
  std::string url_;
  Method method_;
  Kind kind_;
  std::string postBody_;
  bool sent_ = false;
  bool done_ = false;
  bool cancelled_ = false;
  HttpResult result_ = HttpResult::InProgress;
  long status_ = 0;
  std::string error_;
  Bytes body_;
  std::shared_ptr<Texture2D> texture_;

  // Transfer state, owned by the HttpClient while the request is in flight.
  HttpClient* client_ = nullptr;
  void* easy_ = nullptr;
  void* headers_ = nullptr;
  std::string statusLine_;
  std::size_t cap_ = 0;
  bool overCap_ = false;
  int redirects_ = 0;
  char errorBuffer_[256] = {};
};

}  // namespace engine
