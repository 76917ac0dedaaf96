/*
 * Builds HTTP requests and takes them from creation to a single final outcome. The factories fix
 * method and kind, Send checks the address and hands the request to the HttpClient, and Finish
 * records the result, whether it comes from the client, a refused address or Cancel. Send works
 * once per request.
 */
#include "engine/net/HttpRequest.h"

#include <curl/curl.h>

#include "engine/net/HttpClient.h"
#include "engine/net/UrlPolicy.h"

namespace engine {

const char* ToString(HttpResult r) {
  switch (r) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::DataProcessingError: return "DataProcessingError";
  }
  return "?";
}

// originalUrl_ is declared before url_, so the copy is taken before the move empties the
// parameter.
HttpRequest::HttpRequest(std::string url, Method method, Kind kind)
    : originalUrl_(url), url_(std::move(url)), method_(method), kind_(kind) {}

HttpRequest::~HttpRequest() = default;

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), Method::Get, Kind::Document));
}

std::shared_ptr<HttpRequest> HttpRequest::GetBundle(std::string url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), Method::Get, Kind::Bundle));
}

std::shared_ptr<HttpRequest> HttpRequest::GetTexture(std::string url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), Method::Get, Kind::Texture));
}

std::shared_ptr<HttpRequest> HttpRequest::PostForm(std::string url, const FormFields& fields) {
  auto r = std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), Method::Post, Kind::Document));
  r->postBody_ = EncodeForm(fields);
  return r;
}

// The pair {"a b", "1&2"} becomes "a%20b=1%262".
std::string HttpRequest::EncodeForm(const FormFields& fields) {
  auto escape = [](const std::string& s) {
    char* e = curl_easy_escape(nullptr, s.c_str(), static_cast<int>(s.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
  };
  std::string out;
  for (const auto& [key, value] : fields) {
    // The '=' added for each field makes this test reliable even after an empty key and value.
    if (!out.empty()) out += '&';
    out += escape(key);
    out += '=';
    out += escape(value);
  }
  return out;
}

std::shared_ptr<HttpRequest> HttpRequest::Send() {
  // Needs a shared_ptr owner, which the factories provide.
  auto self = shared_from_this();
  if (sent_) return self;
  sent_ = true;
  std::string reason;
  if (!IsAllowedUrl(url_, &reason)) {
    // The request is done at once, with no transfer started, so awaiting it still ends.
    Finish(HttpResult::ConnectionError, "Address not allowed: " + reason);
    return self;
  }
  HttpClient::Current().Start(self);
  return self;
}

void HttpRequest::Cancel() {
  if (done_) return;
  cancelled_ = true;
  // Abort clears client_ and frees the handle, so no more body data can arrive before the buffer
  // is emptied below.
  if (client_) client_->Abort(*this);
  Finish(HttpResult::ConnectionError, "Request aborted");
  body_.clear();
  body_.shrink_to_fit();
}

void HttpRequest::Finish(HttpResult r, std::string error) {
  // The first outcome stays; later calls change nothing.
  if (done_) return;
  result_ = r;
  error_ = std::move(error);
  done_ = true;
}

}  // namespace engine
