// A banner view: an ad of a given size at a screen position, kept until destroyed. Make it with
// std::make_shared (the network keeps a weak handle to draw it). LoadAd asks for an ad (a later
// LoadAd replaces the earlier one); a loaded banner is on screen while shown (views start
// shown, as on the platform), drawn as "AdCanvas/Banners/Banner<N>". Every method is safe from
// any thread and from inside the view's own handlers; the screen follows at the frame's end.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdTypes.h"

namespace adnetwork {

namespace detail {
class Core;
struct BannerAccess;
}  // namespace detail

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Leaves the screen for good; no more reports.
  void Destroy();

  bool IsLoaded() const;
  // Shown (wanted on screen); it is drawn only once loaded.
  bool IsVisible() const;
  bool IsDestroyed() const;
  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  // Size on the current screen.
  float GetWidthInPixels() const;
  float GetHeightInPixels() const;
  ResponseInfo GetResponseInfo() const;
  // "AdCanvas/Banners/Banner<N>", N counting the views of this engine from 1.
  std::string objectPath() const;

  // --- Events (report thread) ---
  AdEvent<> OnAdLoaded;
  AdEvent<LoadAdError> OnAdLoadFailed;
  AdEvent<AdValue> OnAdPaid;                 // with each load's first impression
  AdEvent<> OnAdImpressionRecorded;          // a loaded ad first drawn on screen
  AdEvent<> OnAdClicked;                     // the banner pressed; followed by opened and closed
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;

 private:
  friend class detail::Core;
  friend struct detail::BannerAccess;
  std::shared_ptr<detail::Core> core_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  int number_ = 0;
  mutable std::mutex mu_;
  bool registered_ = false;
  bool loaded_ = false;
  bool visible_ = true;
  bool destroyed_ = false;
  bool impressionDue_ = false;  // the loaded ad has not been drawn yet
  long long generation_ = 0;    // of the newest LoadAd
  ResponseInfo responseInfo_;
  std::int64_t paidValueMicros_ = 0;
  std::string currencyCode_;
};

}  // namespace adnetwork
