// The network's machinery, shared by the ads, the banners and the per-engine service. Not for
// game code. Timers run on the engine's unscaled time, read once per frame by the frame hook;
// due reports go, in due order, to one report thread; the screen (canvas, banners, the
// full-screen ad) is kept by the frame hook on the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdProfile.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace adnetwork {
class FullScreenAd;
class BannerView;
}  // namespace adnetwork

namespace adnetwork::detail {

class Core : public std::enable_shared_from_this<Core> {
 public:
  Core() = default;
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // --- Any thread ---
  // Runs `report` on the report thread in the first frame at least `delaySeconds` of unscaled
  // time from the last frame (0: the next frame). Reports due together run in scheduling order.
  void Schedule(double delaySeconds, std::function<void()> report);
  UnitSettings Unit(const std::string& adUnitId) const;
  AdProfile profile() const;
  void SetProfile(AdProfile profile);
  void Initialize(std::function<void(const InitializationStatus&)> completion);
  bool initialized() const;
  void RecordLoad(AdFormat format, const std::string& adUnitId);
  std::vector<LoadRequestRecord> loads() const;
  void ClearLoads();
  std::string NextResponseId();
  int NextBannerNumber();
  // A full-screen ad whose Show passed its own checks; it opens in the next frame.
  void RequestShow(std::shared_ptr<FullScreenAd> ad);
  void AddBanner(std::weak_ptr<BannerView> banner);
  std::string showingUnit() const;
  void SetLockstep(bool on);
  bool stopped() const;

  // --- Main thread ---
  void OnFrame();
  void Flush();
  // Stops the report thread (dropping what it has not delivered) and lets go of everything.
  void Shutdown();

 private:
  struct Timed {
    double due;
    long long seq;
    std::function<void()> report;
  };
  struct ActiveShow {
    std::shared_ptr<FullScreenAd> ad;
    double openedAt = 0;
    bool countdownDone = false;
    bool pausedApp = false;
    bool wasFocused = true;
    bool wasPaused = false;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::GameObject> closeButton;
  };
  struct BannerSlot {
    std::weak_ptr<BannerView> view;
    engine::Ref<engine::GameObject> go;
  };

  void WorkerLoop();
  void EnsureWorker();  // with mu_ held
  engine::GameObject* EnsureCanvas();
  void OpenShow(std::shared_ptr<FullScreenAd> ad);
  void AdvanceShow();
  void CloseShow(bool report);
  void ClickShow();
  void UpdateBanners();
  void ClickBanner(const std::weak_ptr<BannerView>& view);

  mutable std::mutex mu_;
  AdProfile profile_ = AdProfile::Default();
  bool initialized_ = false;
  bool stopped_ = false;
  bool lockstep_ = false;
  double now_ = 0;  // unscaled seconds at the last frame
  long long seq_ = 0;
  long long responseCounter_ = 0;
  int bannerCounter_ = 0;
  std::vector<Timed> timed_;
  std::vector<std::shared_ptr<FullScreenAd>> showRequests_;
  std::vector<std::weak_ptr<BannerView>> newBanners_;
  std::vector<LoadRequestRecord> loads_;
  std::string showingUnit_;

  // Report thread.
  std::thread worker_;
  std::deque<std::function<void()>> work_;
  bool busy_ = false;
  bool stopWorker_ = false;
  std::condition_variable workCv_;
  std::condition_variable idleCv_;

  // Main thread only.
  engine::Ref<engine::GameObject> canvas_;
  engine::Ref<engine::GameObject> bannerRoot_;
  std::optional<ActiveShow> active_;
  std::vector<BannerSlot> banners_;
};

// The network of the report thread that asks, else of the current engine (made on first use);
// null when neither exists.
std::shared_ptr<Core> CurrentCore();

}  // namespace adnetwork::detail
