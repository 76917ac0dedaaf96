// The game's HTTP service: every operation is a routine that the caller starts on one of its
// own components (`StartRoutine(network->Fetch<AdmobAdUnits>(url, ok, failed, 10))`); it ends
// after calling one callback, or stops silently (request cancelled) with its component.
// Callers pass full addresses (see engine::ServerSettings) and time-outs in whole seconds.
// Callbacks are optional: an empty std::function is skipped.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/Routine.h"
#include "engine/io/JsonRecord.h"
#include "engine/net/HttpRequest.h"

namespace engine {
class Texture2D;
}

class INetworkService {
 public:
  using FailedWithText = std::function<void(std::string)>;

  virtual ~INetworkService() = default;

  // GET `api`; decode the body as one T (a record with from_json for nlohmann::json).
  template <class T>
  engine::Routine Fetch(std::string api, std::function<void(T)> OnSuccess, FailedWithText OnFailed, std::int32_t timeOut) {
    RecordSink deliver = [OnSuccess = std::move(OnSuccess)](const nlohmann::json& doc) {
      T record = doc.get<T>();
      if (OnSuccess) OnSuccess(std::move(record));
    };
    return FetchRecord(std::move(api), std::move(deliver), std::move(OnFailed), timeOut);
  }

  // GET `api`; decode the body as a list of T. An empty body or "null" gives an absent list.
  // Records are read one by one: an element that does not read as T is left out with a
  // warning naming the address, the record and the member, and the others are delivered. A
  // body that is not a list fails as a whole.
  template <class T>
  engine::Routine FetchAll(std::string api, std::function<void(std::optional<std::vector<T>>)> OnSuccess,
                           FailedWithText OnFailed, std::int32_t timeOut) {
    ListSink deliver = [OnSuccess = std::move(OnSuccess), api](const nlohmann::json* doc) {
      std::optional<std::vector<T>> list;
      if (doc) {
        list = engine::ReadRecordList<T>(*doc, [&api](const engine::SkippedRecord& s) {
          engine::Debug::LogWarning("FetchAll: skipped " + engine::DescribeSkippedRecord(s, api));
        });
      }
      if (OnSuccess) OnSuccess(std::move(list));
    };
    return FetchList(std::move(api), std::move(deliver), std::move(OnFailed), timeOut);
  }

  // POST the fields as an "application/x-www-form-urlencoded" form, in order; the response
  // body is ignored.
  virtual engine::Routine Post(std::string api, engine::FormFields fields, std::function<void()> OnSuccess,
                               FailedWithText OnFailed, std::int32_t timeOut) = 0;

  // GET `api` and hand the raw body to OnSuccess (the caller stores it).
  virtual engine::Routine DownloadAssetBundle(std::string api, std::function<void(engine::Bytes)> OnSuccess,
                                              std::function<void()> OnFailed, std::int32_t timeOut) = 0;

  // GET `imageUrl` (PNG or JPEG, no time-out) and hand the decoded texture to OnSuccess.
  virtual engine::Routine DownloadImage(std::string imageUrl,
                                        std::function<void(std::shared_ptr<engine::Texture2D>)> OnSuccess,
                                        std::function<void()> OnFailed) = 0;

 protected:
  // Takes a parsed, non-null document to the caller; throws what decoding or OnSuccess throws.
  using RecordSink = std::function<void(const nlohmann::json&)>;
  // As RecordSink; null for an absent list.
  using ListSink = std::function<void(const nlohmann::json*)>;

  virtual engine::Routine FetchRecord(std::string api, RecordSink deliver, FailedWithText OnFailed,
                                      std::int32_t timeOut) = 0;
  virtual engine::Routine FetchList(std::string api, ListSink deliver, FailedWithText OnFailed,
                                    std::int32_t timeOut) = 0;
};
