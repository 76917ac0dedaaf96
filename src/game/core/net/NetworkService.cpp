/*
 * Runs each network operation as a coroutine with one shape: refuse an empty address, send the
 * request and wait, sort the result, copy out what is needed, release the request, then call back.
 * The service's methods only move their arguments into these free routines, which take them by
 * value so that they live in the coroutine's frame across the wait. Exceptions from decoding or
 * from a success callback that receives data are caught and reported through OnFailed.
 */
#include "game/core/net/NetworkService.h"

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/io/Texture2D.h"

using namespace engine;

namespace {

constexpr const char* kNoApi = "Api is null or empty please provide api to continue";

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Names just these two results as failures; any other result goes on to the caller's later checks,
// such as an empty body or a missing texture.
bool Failed(HttpResult r) { return r == HttpResult::ConnectionError || r == HttpResult::ProtocolError; }

// An exception_ptr gives no access to its text, so the exception is thrown again here and caught
// by type. It must not be null.
std::string WhatOf(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown error";
  }
}

// The routines are free functions: they must not touch the service object, which its owner
// may drop while a request is in flight.

Routine FetchRecordRoutine(std::string api, INetworkService::FailedWithText OnFailed, std::int32_t timeOut,
                           std::function<void(const nlohmann::json&)> deliver) {
  if (api.empty()) {
    Invoke(OnFailed, std::string(kNoApi));
    co_return;
  }
  auto request = HttpRequest::Get(api);
  request->timeout = timeOut;
  co_await request->Send();
  if (Failed(request->result())) {
    // The request is still held here because its error text is needed.
    Invoke(OnFailed, request->error());
    co_return;
  }
  std::string text = request->text();
  request.reset();
  // Compares the exact text. A body of "null" stops here, while "null\n" or a few spaces pass,
  // become a null document below and fail with the "null model" message instead.
  if (text.empty() || text == "null") {
    Invoke(OnFailed, std::string("Empty or null JSON"));
    co_return;
  }
  // The exception is kept and reported once the handler has ended. Since deliver also runs the
  // caller's OnSuccess, an exception thrown there reaches OnFailed too, after OnSuccess has
  // already begun.
  std::exception_ptr failure;
  bool noModel = false;
  try {
    nlohmann::json doc = IsBlank(text) ? nlohmann::json() : nlohmann::json::parse(text);
    if (doc.is_null()) noModel = true;
    else deliver(doc);
  } catch (...) {
    failure = std::current_exception();
  }
  if (noModel) Invoke(OnFailed, std::string("Deserialization returned null model"));
  else if (failure) Invoke(OnFailed, "Failed to Deserialize: " + WhatOf(failure));
}

Routine FetchListRoutine(std::string api, INetworkService::FailedWithText OnFailed, std::int32_t timeOut,
                         std::function<void(const nlohmann::json*)> deliver) {
  // Differs from the single-record routine in what counts as success: an empty, blank or null body
  // is delivered as an absent list, not reported as a failure.
  if (api.empty()) {
    Invoke(OnFailed, std::string(kNoApi));
    co_return;
  }
  auto request = HttpRequest::Get(api);
  request->timeout = timeOut;
  co_await request->Send();
  if (Failed(request->result())) {
    Invoke(OnFailed, std::string("Failed to fetch the data"));
    co_return;
  }
  std::string text = request->text();
  request.reset();
  std::exception_ptr failure;
  try {
    nlohmann::json doc = IsBlank(text) ? nlohmann::json() : nlohmann::json::parse(text);
    // The pointer refers to a local document, so it is valid only during this call; deliver must
    // copy or decode what it wants to keep.
    deliver(doc.is_null() ? nullptr : &doc);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Invoke(OnFailed, "Failed to Deserialize " + WhatOf(failure));
}

Routine PostRoutine(std::string api, FormFields fields, std::function<void()> OnSuccess,
                    INetworkService::FailedWithText OnFailed, std::int32_t timeOut) {
  if (api.empty()) {
    Invoke(OnFailed, std::string(kNoApi));
    co_return;
  }
  auto request = HttpRequest::PostForm(api, NetworkService::BuildForm(fields));
  request->timeout = timeOut;
  co_await request->Send();
  if (Failed(request->result())) {
    Invoke(OnFailed, "Failed to post the data" + request->error());
    co_return;
  }
  // The response is not looked at; the request is released before the caller's code runs.
  request.reset();
  Invoke(OnSuccess);
}

Routine DownloadAssetBundleRoutine(std::string api, std::function<void(Bytes)> OnSuccess, std::function<void()> OnFailed,
                                   std::int32_t timeOut) {
  if (api.empty()) {
    Debug::Log("Bundle url is null");
    Invoke(OnFailed);
    co_return;
  }
  auto request = HttpRequest::GetBundle(api);
  request->timeout = timeOut;
  co_await request->Send();
  // Stricter than Failed: a bundle is handed over only on Success, so every other result ends
  // here.
  if (request->result() != HttpResult::Success) {
    Invoke(OnFailed);
    co_return;
  }
  // The body has to be taken out before the request that holds it is released.
  Bytes body = request->TakeData();
  request.reset();
  std::exception_ptr failure;
  try {
    Invoke(OnSuccess, std::move(body));
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached when OnSuccess throws, for example while storing the bytes. The caller then gets
  // OnFailed after OnSuccess had started, so it must cope with a half-done store.
  if (failure) {
    Debug::LogError("Failed to store Bundle: " + WhatOf(failure));
    Invoke(OnFailed);
  }
}

Routine DownloadImageRoutine(std::string imageUrl, std::function<void(std::shared_ptr<Texture2D>)> OnSuccess,
                             std::function<void()> OnFailed) {
  if (imageUrl.empty()) {
    Debug::LogError("Please provide imageUrl to download");
    Invoke(OnFailed);
    co_return;
  }
  // No timeout is set on this request, unlike the others.
  auto request = HttpRequest::GetTexture(imageUrl);
  co_await request->Send();
  if (Failed(request->result())) {
    Invoke(OnFailed);
    co_return;
  }
  std::shared_ptr<Texture2D> texture = request->texture();
  request.reset();
  // A request can finish without a connection or protocol error and still yield no texture; this
  // keeps a null one from reaching OnSuccess.
  if (!texture) {
    Invoke(OnFailed);
    co_return;
  }
  std::exception_ptr failure;
  try {
    Invoke(OnSuccess, std::move(texture));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Unlike a failed bundle store, the caller hears of it before the log line.
    Invoke(OnFailed);
    Debug::LogError("Failed to download the image from network " + WhatOf(failure));
  }
}

}  // namespace

// Copies the pairs in their given order and keeps repeated keys: a=1, a=2 stays two fields.
FormFields NetworkService::BuildForm(const FormFields& fields) {
  FormFields form;
  form.reserve(fields.size());
  for (const auto& [key, value] : fields) form.emplace_back(key, value);
  return form;
}

Routine NetworkService::FetchRecord(std::string api, RecordSink deliver, FailedWithText OnFailed, std::int32_t timeOut) {
  // The routine takes its callbacks in another order than this method: OnFailed second, deliver
  // last.
  return FetchRecordRoutine(std::move(api), std::move(OnFailed), timeOut, std::move(deliver));
}

Routine NetworkService::FetchList(std::string api, ListSink deliver, FailedWithText OnFailed, std::int32_t timeOut) {
  return FetchListRoutine(std::move(api), std::move(OnFailed), timeOut, std::move(deliver));
}

Routine NetworkService::Post(std::string api, FormFields fields, std::function<void()> OnSuccess,
                             FailedWithText OnFailed, std::int32_t timeOut) {
  return PostRoutine(std::move(api), std::move(fields), std::move(OnSuccess), std::move(OnFailed), timeOut);
}

Routine NetworkService::DownloadAssetBundle(std::string api, std::function<void(Bytes)> OnSuccess,
                                            std::function<void()> OnFailed, std::int32_t timeOut) {
  return DownloadAssetBundleRoutine(std::move(api), std::move(OnSuccess), std::move(OnFailed), timeOut);
}

Routine NetworkService::DownloadImage(std::string imageUrl, std::function<void(std::shared_ptr<Texture2D>)> OnSuccess,
                                      std::function<void()> OnFailed) {
  return DownloadImageRoutine(std::move(imageUrl), std::move(OnSuccess), std::move(OnFailed));
}
