// The HTTP service over the engine's HttpRequest. Holds nothing between calls: each routine
// owns its one request, released on every path (a stopped routine cancels it).
#pragma once

#include "game/core/net/INetworkService.h"

class NetworkService : public INetworkService {
 public:
  engine::Routine Post(std::string api, engine::FormFields fields, std::function<void()> OnSuccess,
                       FailedWithText OnFailed, std::int32_t timeOut) override;
  engine::Routine DownloadAssetBundle(std::string api, std::function<void(engine::Bytes)> OnSuccess,
                                      std::function<void()> OnFailed, std::int32_t timeOut) override;
  engine::Routine DownloadImage(std::string imageUrl, std::function<void(std::shared_ptr<engine::Texture2D>)> OnSuccess,
                                std::function<void()> OnFailed) override;

  // The form a Post sends: one text field per entry, in the given order.
  static engine::FormFields BuildForm(const engine::FormFields& fields);

 protected:
  engine::Routine FetchRecord(std::string api, RecordSink deliver, FailedWithText OnFailed,
                              std::int32_t timeOut) override;
  engine::Routine FetchList(std::string api, ListSink deliver, FailedWithText OnFailed, std::int32_t timeOut) override;
};
