/*
 * Plays the part of an ad network inside the game: it draws full-screen ads and banners on a
 * canvas of its own and delivers their events as reports on a separate thread. Callers queue
 * reports, show requests and banners under mu_. OnFrame collects them once per frame on the main
 * thread, updates the screen, then moves the reports that are due to the worker's queue. The
 * worker runs them one at a time with mu_ released. The canvas, the active show and the banner
 * slots are used without the lock, so they must be touched from the main thread only.
 */
#include "sdk/ads/detail/Core.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/FullScreenAds.h"

namespace adnetwork::detail {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

// Set while WorkerLoop runs, so that code called from a report finds the core running it and Flush
// can recognise its own thread.
thread_local Core* t_reportCore = nullptr;

// The per-engine home of the network: its core and the frame hook that drives it.
struct AdNetworkService {
  AdNetworkService() : core(std::make_shared<Core>()), engine(&engine::Engine::Current()) {
    // The hook holds the core weakly, so it does not prolong the core's life; a frame that finds
    // it gone does nothing.
    std::weak_ptr<Core> weak = core;
    // At the frame's end, so that the unscaled time read is this frame's (at FrameStart time has
    // not advanced yet, and every delay would come a frame late).
    hook = engine->AddHook(engine::FramePhase::FrameEnd, [weak] {
      if (auto c = weak.lock()) c->OnFrame();
    });
  }
  ~AdNetworkService() {
    // The hook goes first, so no later frame drives a core that has been shut down.
    engine->RemoveHook(hook);
    core->Shutdown();
  }
  std::shared_ptr<Core> core;
  engine::Engine* engine;
  engine::Engine::HookId hook = 0;
};

namespace ui = engine::ui;

// Anchor point and pivot of a banner position (y up, as the canvas).
Vector2 AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return {0.5f, 1};
    case AdPosition::Bottom: return {0.5f, 0};
    case AdPosition::TopLeft: return {0, 1};
    case AdPosition::TopRight: return {1, 1};
    case AdPosition::BottomLeft: return {0, 0};
    case AdPosition::BottomRight: return {1, 0};
    case AdPosition::Center: return {0.5f, 0.5f};
  }
  // Reached only by a value outside the enumerators, which is then centred.
  return {0.5f, 0.5f};
}

}  // namespace

// Reads an ad's private state under the ad's own mutex and returns copies, so the caller holds no
// ad lock when it goes on to invoke a handler.
struct FullScreenAccess {
  static bool Destroyed(const FullScreenAd& ad) {
    std::lock_guard<std::mutex> lock(ad.mu_);
    return ad.destroyed_;
  }
  static std::function<void(Reward)> RewardCallback(FullScreenAd& ad) {
    std::lock_guard<std::mutex> lock(ad.mu_);
    return ad.onReward_;
  }
};

std::shared_ptr<Core> CurrentCore() {
  // A report belongs to the core that runs it, whatever engine is current, so the thread's own
  // core is tried before the engine's service.
  if (t_reportCore) return t_reportCore->shared_from_this();
  if (!engine::Engine::HasCurrent()) return nullptr;
  return engine::Engine::Current().Service<AdNetworkService>().core;
}

Core::~Core() {
  // Normally joined by Shutdown; a core last released on its own report thread cannot join it.
  if (worker_.joinable()) {
    if (worker_.get_id() == std::this_thread::get_id()) worker_.detach();
    else {
      {
        // The flag is set under mu_ so the worker cannot miss it between testing its wait
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(mu_);
        stopWorker_ = true;
      }
      workCv_.notify_all();
      worker_.join();
    }
  }
}

// ---------------------------------------------------------------- any thread

void Core::Schedule(double delaySeconds, std::function<void()> report) {
  if (!report) return;
  std::lock_guard<std::mutex> lock(mu_);
  if (stopped_) return;
  // Written as a negation to catch NaN too, since NaN fails every comparison. Both NaN and
  // negative delays become 0.
  if (!(delaySeconds >= 0)) delaySeconds = 0;
  // The delay counts from the last frame's time, not from the moment of the call: with now_ at
  // 10.0 and a delay of 0.5, the report goes out in the first frame that reaches 10.5. seq_ keeps
  // the scheduling order among equal due times.
  timed_.push_back({now_ + delaySeconds, ++seq_, std::move(report)});
}

UnitSettings Core::Unit(const std::string& adUnitId) const {
  std::lock_guard<std::mutex> lock(mu_);
  return profile_.ForUnit(adUnitId);
}

AdProfile Core::profile() const {
  std::lock_guard<std::mutex> lock(mu_);
  return profile_;
}

void Core::SetProfile(AdProfile profile) {
  std::lock_guard<std::mutex> lock(mu_);
  profile_ = std::move(profile);
}

void Core::Initialize(std::function<void(const InitializationStatus&)> completion) {
  InitializationSettings settings = profile().initialization;
  // Strictly greater, so a delay equal to the timeout still reports the adapters as configured.
  // Past it, each adapter is reported NotReady and the answer arrives at the timeout instead of at
  // the configured delay.
  bool timedOut = settings.delaySeconds > kInitializationTimeoutSeconds;
  InitializationStatus status;
  for (auto& [name, st] : settings.adapters) {
    AdapterStatus s = st;
    if (timedOut) {
      s.state = AdapterState::NotReady;
      s.description = "Timeout.";
      s.latencyMillis = static_cast<int>(kInitializationTimeoutSeconds * 1000);
    }
    status.adapterStatusMap.emplace_back(name, std::move(s));
  }
  std::weak_ptr<Core> weak = weak_from_this();
  Schedule(std::min(settings.delaySeconds, kInitializationTimeoutSeconds), [weak, status, completion] {
    // The lock ends with this block, before the completion runs. The completion can therefore call
    // initialized(), which takes the same mutex, and gets true.
    if (auto self = weak.lock()) {
      std::lock_guard<std::mutex> lock(self->mu_);
      self->initialized_ = true;
    }
    if (completion) completion(status);
  });
}

bool Core::initialized() const {
  std::lock_guard<std::mutex> lock(mu_);
  return initialized_;
}

void Core::RecordLoad(AdFormat format, const std::string& adUnitId) {
  std::lock_guard<std::mutex> lock(mu_);
  loads_.push_back({format, adUnitId});
}

std::vector<LoadRequestRecord> Core::loads() const {
  std::lock_guard<std::mutex> lock(mu_);
  return loads_;
}

void Core::ClearLoads() {
  std::lock_guard<std::mutex> lock(mu_);
  loads_.clear();
}

std::string Core::NextResponseId() {
  std::lock_guard<std::mutex> lock(mu_);
  return "standin-response-" + std::to_string(++responseCounter_);
}

int Core::NextBannerNumber() {
  std::lock_guard<std::mutex> lock(mu_);
  return ++bannerCounter_;
}

void Core::RequestShow(std::shared_ptr<FullScreenAd> ad) {
  std::lock_guard<std::mutex> lock(mu_);
  // The queue shares ownership, so the ad stays alive until the next frame even if the game drops
  // it.
  if (!stopped_) showRequests_.push_back(std::move(ad));
}

void Core::AddBanner(std::weak_ptr<BannerView> banner) {
  std::lock_guard<std::mutex> lock(mu_);
  // Queued instead of added to banners_, which the main thread walks without the lock.
  if (!stopped_) newBanners_.push_back(std::move(banner));
}

std::string Core::showingUnit() const {
  std::lock_guard<std::mutex> lock(mu_);
  return showingUnit_;
}

void Core::SetLockstep(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  lockstep_ = on;
}

bool Core::stopped() const {
  std::lock_guard<std::mutex> lock(mu_);
  return stopped_;
}

// ---------------------------------------------------------------- report thread

void Core::EnsureWorker() {
  // The thread starts with the first due report. It stays joinable until it is joined, so repeated
  // calls do not start a second one.
  if (worker_.joinable() || stopped_) return;
  worker_ = std::thread([this] { WorkerLoop(); });
}

void Core::WorkerLoop() {
  t_reportCore = this;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    workCv_.wait(lock, [this] { return stopWorker_ || !work_.empty(); });
    // Stopping wins over queued work: reports still in work_ are not run, and Shutdown drops them.
    if (stopWorker_) break;
    std::function<void()> report = std::move(work_.front());
    work_.pop_front();
    // Marks a report that has left work_ but is still running. Without it Flush would see an empty
    // queue and return too early.
    busy_ = true;
    // Reports run unlocked because handlers may call back into Schedule and other methods that
    // take mu_, which is not recursive.
    lock.unlock();
    // A throwing handler of the game must not end the process from a thread it does not own.
    try {
      report();
    } catch (const std::exception& e) {
      engine::Debug::LogError(engine::Str("[AdNetwork] A report handler threw: ", e.what()));
    } catch (...) {
      engine::Debug::LogError("[AdNetwork] A report handler threw");
    }
    report = nullptr;  // release what it holds before counting it delivered
    lock.lock();
    busy_ = false;
    if (work_.empty()) idleCv_.notify_all();
  }
  busy_ = false;
  // Wakes a Flush still waiting when the stop came; its condition accepts stopWorker_ as well as
  // an empty queue.
  idleCv_.notify_all();
  t_reportCore = nullptr;
}

// ---------------------------------------------------------------- main thread

void Core::Flush() {
  if (t_reportCore == this) return;  // a report cannot wait for itself
  std::unique_lock<std::mutex> lock(mu_);
  // Waits only for reports already handed to the worker. Those in timed_ with a later due time are
  // not waited for.
  idleCv_.wait(lock, [this] { return stopWorker_ || (work_.empty() && !busy_); });
}

void Core::OnFrame() {
  std::vector<std::shared_ptr<FullScreenAd>> requests;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (stopped_) return;
    now_ = engine::Time::UnscaledTime();
    // Taken out under the lock and opened without it, because OpenShow and Schedule lock mu_
    // themselves. A show requested from now on waits for the next frame.
    requests.swap(showRequests_);
    for (auto& b : newBanners_) banners_.push_back({std::move(b), {}});
    newBanners_.clear();
  }

  for (auto& ad : requests) {
    // Also true when an earlier request of this same loop has just opened: of two shows asked for
    // in one frame, the first opens and the second gets the error.
    if (active_) {
      // One full-screen ad at a time; the refused ad stays spent (CanShowAd false).
      AdError e{kShowErrorAnotherAdShowing, "Another full-screen ad is being shown.", std::string(kErrorDomain)};
      Schedule(0, [ad, e] { ad->OnAdFullScreenContentFailed.Invoke(e); });
      continue;
    }
    OpenShow(ad);
  }
  // Runs after the opening, so a countdown of 0 already ends in the frame that opens the ad.
  AdvanceShow();
  UpdateBanners();

  // Timers come last so that reports scheduled above with delay 0 are due at once and leave in
  // this same frame.
  bool lockstep = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<Timed> due;
    // Moves the reports that are due to the tail and keeps the rest in front. With now_ at 2.0 and
    // due times 1.5, 3.0 and 2.0, only 3.0 stays in timed_. The 1e-9 absorbs rounding in the sums,
    // which could otherwise cost a report a whole frame.
    auto split = std::stable_partition(timed_.begin(), timed_.end(), [this](const Timed& t) { return t.due > now_ + 1e-9; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(timed_.end()));
    timed_.erase(split, timed_.end());
    // After a long frame several due times may have passed: a report due at 1.5 runs before one
    // due at 2.0 even if it was scheduled later.
    std::sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (!due.empty()) {
      EnsureWorker();
      for (auto& t : due) work_.push_back(std::move(t.report));
      workCv_.notify_all();
    }
    lockstep = lockstep_;
  }
  // In lockstep the frame does not end until its reports have run. Called outside the locked block
  // because Flush takes mu_ itself.
  if (lockstep) Flush();
}

void Core::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // From here Schedule, RequestShow and AddBanner drop what they are given, so the queues
    // emptied below stay empty.
    stopped_ = true;
    stopWorker_ = true;
  }
  workCv_.notify_all();
  // Joined without mu_, because the worker needs that mutex to leave its loop.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
  std::vector<Timed> timed;
  std::deque<std::function<void()>> work;
  std::vector<std::shared_ptr<FullScreenAd>> requests;
  {
    std::lock_guard<std::mutex> lock(mu_);
    timed.swap(timed_);
    work.swap(work_);
    requests.swap(showRequests_);
    newBanners_.clear();
  }
  // Released outside the lock: they hold ads, whose cores are this one.
  active_.reset();
  banners_.clear();
}

GameObject* Core::EnsureCanvas() {
  // Made again if game code destroyed it.
  if (!canvas_) {
    GameObject* root = ui::MakeCanvas(std::string(kAdCanvasPath), {.sortingOrder = kAdCanvasSortingOrder});
    // Keeps the canvas across scene changes, so an open ad or banner survives a scene load.
    engine::DontDestroyOnLoad(root);
    canvas_ = root;
    // The old banner root belonged to the lost canvas; clearing it makes the next step build one
    // under the new canvas.
    bannerRoot_.reset();
  }
  if (!bannerRoot_) {
    bannerRoot_ = ui::MakeRect("Banners", canvas_.get(), {.stretch = true});
  }
  return canvas_.get();
}

void Core::OpenShow(std::shared_ptr<FullScreenAd> ad) {
  if (FullScreenAccess::Destroyed(*ad)) return;  // destroyed between Show and this frame
  const UnitSettings& s = ad->settings_;
  GameObject* root = EnsureCanvas();
  ActiveShow show;
  show.ad = ad;
  // now_ is read without mu_ here because its only writer is OnFrame, on this same thread.
  show.openedAt = now_;

  // Blocks what lies below.
  GameObject* panel =
      ui::MakeImage("FullScreenAd", root, {.stretch = true}, {.color = {0.05f, 0.05f, 0.08f, 0.97f}})->gameObject();
  show.panel = panel;

  // The buttons are code's, bound at run time (so no tint graphic, and removable listeners).
  GameObject* content =
      ui::MakeImage("Content", panel, {.pos = {0, -40}, .size = {1200, 640}}, {.color = {0.22f, 0.28f, 0.4f, 1}})
          ->gameObject();
  // The buttons hold the core weakly, so a panel that outlives the core does not keep it alive and
  // its clicks do nothing.
  std::weak_ptr<Core> weak = weak_from_this();
  content->AddComponent<engine::Button>()->onClick.AddListener([weak] {
    if (auto c = weak.lock()) c->ClickShow();
  });
  ui::MakeLabel("Label", content, {}, {.text = "Advertisement", .fontSize = 64});

  ui::MakeLabel("Format", panel, {.pos = {0, 420}, .size = {1200, 80}},
                {.text = std::string(LabelOf(ad->format())), .fontSize = 56});
  ui::MakeLabel("AdUnit", panel, {.pos = {0, 350}, .size = {1600, 50}}, {.text = ad->adUnitId(), .fontSize = 32});

  const ui::Layout topRightCorner{.anchor = ui::kTopRight, .pivot = ui::kTopRight, .pos = {-40, -40}};
  ui::Layout countdownAt = topRightCorner;
  countdownAt.size = {420, 100};
  show.countdown = ui::MakeLabel("Countdown", panel, countdownAt, {.fontSize = 44});

  ui::Layout closeAt = topRightCorner;
  closeAt.size = {120, 120};
  GameObject* close = ui::MakeImage("CloseButton", panel, closeAt, {.color = {0.9f, 0.9f, 0.9f, 1}})->gameObject();
  close->AddComponent<engine::Button>()->onClick.AddListener([weak] {
    if (auto c = weak.lock()) c->CloseShow(true);
  });
  ui::MakeLabel("Label", close, {}, {.text = "X", .fontSize = 64, .color = {0.1f, 0.1f, 0.1f, 1}});
  close->SetActive(false);  // appears when the countdown ends
  show.closeButton = close;

  if (s.pauseApp) {
    // The state before the ad is kept so that CloseShow restores it: an app that was already
    // unfocused or paused returns to that state.
    show.pausedApp = true;
    show.wasFocused = engine::Application::isFocused();
    show.wasPaused = engine::Application::isPaused();
  }
  {
    // active_ is for the main thread only, so the unit's id is copied under mu_ for showingUnit(),
    // which other threads may call.
    std::lock_guard<std::mutex> lock(mu_);
    showingUnit_ = ad->adUnitId();
  }
  // Set before the focus and pause changes, so whatever reacts to those already finds the show
  // open.
  active_ = std::move(show);
  // As on a phone: the ad's screen takes the focus, then the app goes to the background.
  if (s.pauseApp) {
    engine::Application::SetFocus(false);
    engine::Application::SetPause(true);
  }
  AdValue value{s.paidValueMicros, s.currencyCode};
  // These three reports share one due time, and their sequence numbers keep the order opened,
  // impression, paid. Each holds the ad alive and checks for destruction again when it runs, since
  // the game can destroy the ad after the report was scheduled.
  Schedule(0, [ad] {
    if (!FullScreenAccess::Destroyed(*ad)) ad->OnAdFullScreenContentOpened.Invoke();
  });
  Schedule(0, [ad] {
    if (!FullScreenAccess::Destroyed(*ad)) ad->OnAdImpressionRecorded.Invoke();
  });
  Schedule(0, [ad, value] {
    if (!FullScreenAccess::Destroyed(*ad)) ad->OnAdPaid.Invoke(value);
  });
}

void Core::AdvanceShow() {
  if (!active_) return;
  ActiveShow& show = *active_;
  // An ad that was destroyed, or whose panel is gone, is closed without a closed event. Focus and
  // pause are still restored.
  if (FullScreenAccess::Destroyed(*show.ad) || !show.panel) {
    CloseShow(false);
    return;
  }
  const UnitSettings& s = show.ad->settings_;
  double elapsed = now_ - show.openedAt;
  // countdownDone lets this branch run once per show, so the reward is scheduled once. A 5 second
  // countdown opened at 10.0 ends in the first frame at 15.0 or later, and the tolerance accepts a
  // sum that falls just short by rounding.
  if (!show.countdownDone && elapsed + 1e-9 >= s.countdownSeconds) {
    show.countdownDone = true;
    if (show.closeButton) show.closeButton->SetActive(true);
    if (show.ad->format() == AdFormat::Rewarded && s.reward) {
      std::shared_ptr<FullScreenAd> ad = show.ad;
      Reward reward{s.rewardType, s.rewardAmount};
      Schedule(0, [ad, reward] {
        if (FullScreenAccess::Destroyed(*ad)) return;
        // The callback is fetched when the report runs, not when it is scheduled, and is called
        // after the ad's lock has been released.
        if (auto cb = FullScreenAccess::RewardCallback(*ad)) cb(reward);
      });
    }
  }
  if (show.countdown) {
    if (show.countdownDone) {
      show.countdown->text = "";
    } else {
      // Rounded up, so the label does not reach 0 early: of 5 seconds, 3.2 elapsed leaves 1.8 and
      // shows 2. The 1e-9 keeps a remainder of 1 from showing as 2 through rounding.
      int left = static_cast<int>(std::ceil(s.countdownSeconds - elapsed - 1e-9));
      show.countdown->text = show.ad->format() == AdFormat::Rewarded ? engine::Str("Reward in ", left)
                                                                     : engine::Str("Close in ", left);
    }
  }
  // Must stay last, since CloseShow empties active_, to which show refers. If this time equals the
  // countdown, the reward is scheduled before the closed event; if it is shorter, the ad closes
  // with no reward.
  if (s.closeAfterSeconds && elapsed + 1e-9 >= *s.closeAfterSeconds) CloseShow(true);
}

void Core::CloseShow(bool report) {
  if (!active_) return;
  // Moved out and cleared before anything else happens, so a close that arrives during the steps
  // below finds no show and returns.
  ActiveShow show = std::move(*active_);
  active_.reset();
  {
    std::lock_guard<std::mutex> lock(mu_);
    showingUnit_.clear();
  }
  if (show.panel) engine::Destroy(show.panel.get());
  // Back from the ad's screen: the app resumes, then gets the focus back.
  if (show.pausedApp) {
    engine::Application::SetPause(show.wasPaused);
    engine::Application::SetFocus(show.wasFocused);
  }
  if (!report) return;
  std::shared_ptr<FullScreenAd> ad = show.ad;
  Schedule(0, [ad] {
    if (!FullScreenAccess::Destroyed(*ad)) ad->OnAdFullScreenContentClosed.Invoke();
  });
}

void Core::ClickShow() {
  if (!active_) return;
  std::shared_ptr<FullScreenAd> ad = active_->ad;
  Schedule(0, [ad] {
    if (!FullScreenAccess::Destroyed(*ad)) ad->OnAdClicked.Invoke();
  });
}

struct BannerAccess {
  struct State {
    bool loaded, visible, destroyed, impressionDue;
    AdValue value;
  };
  // Copies all fields under one lock, so they belong together. With takeImpression the flag is
  // cleared after the copy, so the returned state still tells whether an impression was due.
  static State Read(BannerView& b, bool takeImpression) {
    std::lock_guard<std::mutex> lock(b.mu_);
    State s{b.loaded_, b.visible_, b.destroyed_, b.impressionDue_, {b.paidValueMicros_, b.currencyCode_}};
    if (takeImpression) b.impressionDue_ = false;
    return s;
  }
  static bool Destroyed(const BannerView& b) {
    std::lock_guard<std::mutex> lock(b.mu_);
    return b.destroyed_;
  }
};

void Core::UpdateBanners() {
  for (auto it = banners_.begin(); it != banners_.end();) {
    std::shared_ptr<BannerView> view = it->view.lock();
    // The locked pointer keeps the view alive for this pass. If it is already gone, the empty
    // state has every flag false and the next test removes the slot.
    BannerAccess::State st = view ? BannerAccess::Read(*view, false) : BannerAccess::State{};
    if (!view || st.destroyed) {
      if (it->go) engine::Destroy(it->go.get());
      it = banners_.erase(it);
      continue;
    }
    if (!st.loaded) {
      if (it->go) it->go->SetActive(false);
      ++it;
      continue;
    }
    // True for a banner's first loaded frame, and again if its object was destroyed from outside.
    if (!it->go) {
      // Called for its effect: it makes sure bannerRoot_, the parent used below, exists.
      GameObject* root = EnsureCanvas();
      (void)root;
      // Placed below, every frame.
      const std::string name = engine::Str("Banner", view->number_);
      GameObject* go = ui::MakeImage(name, bannerRoot_.get(), {}, {.color = {0.95f, 0.95f, 0.85f, 1}})->gameObject();
      // Both captures are weak. A strong reference to the view would keep it alive through its own
      // button, and the slot would not be removed when the game lets go of it.
      std::weak_ptr<BannerView> weak = view;
      std::weak_ptr<Core> weakCore = weak_from_this();
      go->AddComponent<engine::Button>()->onClick.AddListener([weakCore, weak] {
        if (auto c = weakCore.lock()) c->ClickBanner(weak);
      });
      ui::MakeLabel("Label", go, {.stretch = true},
                    {.text = engine::Str("Ad  ", view->size().name(), "  ", view->adUnitId()),
                     .fontSize = 28,
                     .color = {0.15f, 0.15f, 0.15f, 1}});
      it->go = go;
    }
    GameObject* go = it->go.get();
    if (go->activeSelf() != st.visible) go->SetActive(st.visible);
    if (st.visible) {
      // Placed every frame, so a resized screen keeps the banner at its edge and size.
      RectTransform* rt = ui::RectOf(go);
      auto* canvas = canvas_->GetComponent<engine::Canvas>();
      float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
      Vector2 anchor = AnchorOf(view->position());
      // Anchor and pivot are the same point, so the banner's own corner or edge meets the
      // canvas's: TopRight, {1, 1}, lays its top right corner on the canvas's at offset 0.
      rt->SetAnchors(anchor, anchor);
      rt->SetPivot(anchor);
      // Sizes come in pixels while the canvas measures in scaled units: 640 pixels at a scale
      // factor of 2 become 320 units. A missing canvas component or a factor of 0 counts as 1.
      rt->SetSizeDelta({view->GetWidthInPixels() / scale, view->GetHeightInPixels() / scale});
      rt->SetAnchoredPosition({0, 0});
      // Checked only while visible, so a banner loaded hidden keeps its impression until it is
      // first shown. The second Read clears the flag, so later frames do not report it again.
      if (st.impressionDue) {
        BannerAccess::Read(*view, true);
        AdValue value = st.value;
        Schedule(0, [view] {
          if (!BannerAccess::Destroyed(*view)) view->OnAdImpressionRecorded.Invoke();
        });
        Schedule(0, [view, value] {
          if (!BannerAccess::Destroyed(*view)) view->OnAdPaid.Invoke(value);
        });
      }
    }
    ++it;
  }
}

void Core::ClickBanner(const std::weak_ptr<BannerView>& weak) {
  // The view may have been released before the click. Otherwise the three reports get the same due
  // time and run in the order clicked, opened, closed.
  std::shared_ptr<BannerView> view = weak.lock();
  if (!view) return;
  // The advertiser's page is not shown; the view reports as if it opened and was left at once.
  Schedule(0, [view] {
    if (!BannerAccess::Destroyed(*view)) view->OnAdClicked.Invoke();
  });
  Schedule(0, [view] {
    if (!BannerAccess::Destroyed(*view)) view->OnAdFullScreenContentOpened.Invoke();
  });
  Schedule(0, [view] {
    if (!BannerAccess::Destroyed(*view)) view->OnAdFullScreenContentClosed.Invoke();
  });
}

}  // namespace adnetwork::detail
