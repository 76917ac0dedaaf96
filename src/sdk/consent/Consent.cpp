/*
 * Update works out a status from the stored choice, the request's debug geography and the
 * settings, and records whether a form can be had; Load then hands out a form or an error, and
 * Show builds its screen. A button press destroys the screen and reaches Dismiss, which sets the
 * new status and writes it to disk when it is Obtained. The static methods and the forms share one
 * mutex-guarded state, while callbacks are posted to the main thread instead of being called
 * directly. Load needs a successful Update first, because form availability starts out false.
 */
#include "sdk/consent/Consent.h"

#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/UiBuild.h"
#include <nlohmann/json.hpp>

namespace consent {

namespace {

constexpr const char* kStoreFile = "consent.json";

// mu guards the other fields. It isn't recursive, so GetSettings has to be called before taking
// it, not while holding it.
struct State {
  std::mutex mu;
  ConsentSettings settings;
  ConsentStatus status = ConsentStatus::Unknown;
  bool formAvailable = false;
  std::optional<ConsentRequestParameters> lastRequest;
  int updates = 0;
  int loads = 0;
  int shows = 0;
};
State& S() {
  static State s;
  return s;
}

// Only memory is reset here; consent.json stays, so a choice stored earlier is found by the next
// Update.
engine::StaticReset reset("consent", [] {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.settings = ConsentSettings{};
  s.status = ConsentStatus::Unknown;
  s.formAvailable = false;
  s.lastRequest.reset();
  s.updates = s.loads = s.shows = 0;
});

std::filesystem::path StorePath() { return engine::Engine::Current().dataDir() / kStoreFile; }

// The choice a person made survives restarts, as the SDK keeps it on the device. A missing or
// unreadable file means no choice was made.
bool StoredChoice() {
  auto text = engine::ReadTextFile(StorePath());
  if (!text) return false;
  try {
    auto j = nlohmann::json::parse(*text);
    // A file without "status" reads as 0 and counts as no choice, as do 1 and 2; only 3, Obtained,
    // gives true. A value of the wrong type throws and ends in the handler below.
    return j.value("status", 0) == static_cast<int>(ConsentStatus::Obtained);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(engine::Str("[Consent] Ignoring unreadable ", StorePath().string(), ": ", e.what()));
    return false;
  }
}

void StoreStatus(ConsentStatus status) {
  nlohmann::json j{{"status", static_cast<int>(status)}};
  std::string error;
  if (!engine::WriteFileAtomic(StorePath(), j.dump(2), &error))
    engine::Debug::LogError(engine::Str("[Consent] Could not store the consent choice in ", StorePath().string(), ": ", error));
}

// Drawn above every game screen and kept across scene loads, as the platform's own form is.
constexpr int kSortingOrder = 1000;

}  // namespace

void SetSettings(ConsentSettings settings) {
  std::lock_guard lock(S().mu);
  S().settings = std::move(settings);
}

ConsentSettings GetSettings() {
  std::lock_guard lock(S().mu);
  return S().settings;
}

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                std::function<void(std::optional<FormError>)> completion) {
  ConsentSettings settings = GetSettings();
  std::optional<FormError> error;
  {
    std::lock_guard lock(S().mu);
    S().lastRequest = request;
    ++S().updates;
  }
  // A failed update has still been recorded and counted above, but the status and form
  // availability keep their earlier values.
  if (!settings.updateError.empty()) {
    error = FormError{1, settings.updateError};
  } else {
    // The debug geography overrides the setting: with consentRequired false, EEA still makes
    // consent required. Disabled leaves the setting as it is.
    bool required = settings.consentRequired;
    if (request.consentDebugSettings) {
      if (request.consentDebugSettings->debugGeography == DebugGeography::EEA) required = true;
      if (request.consentDebugSettings->debugGeography == DebugGeography::NotEEA) required = false;
    }
    // A stored choice beats both, so EEA with a stored Obtained gives Obtained. The file is read
    // before the lock is taken, which keeps disk work out of the mutex.
    consent::ConsentStatus status = StoredChoice() ? ConsentStatus::Obtained
                                    : required     ? ConsentStatus::Required
                                                   : ConsentStatus::NotRequired;
    std::lock_guard lock(S().mu);
    S().status = status;
    S().formAvailable = settings.formAvailable;
  }
  engine::MainThread::Post([completion = std::move(completion), error] {
    if (completion) completion(error);
  });
}

bool ConsentInformation::IsConsentFormAvailable() {
  std::lock_guard lock(S().mu);
  return S().formAvailable;
}

ConsentStatus ConsentInformation::ConsentStatus() {
  std::lock_guard lock(S().mu);
  return S().status;
}

void ConsentInformation::Reset() {
  std::error_code ec;
  std::filesystem::remove(StorePath(), ec);
  std::lock_guard lock(S().mu);
  S().status = ConsentStatus::Unknown;
  S().formAvailable = false;
}

std::optional<ConsentRequestParameters> ConsentInformation::LastRequest() {
  std::lock_guard lock(S().mu);
  return S().lastRequest;
}

int ConsentInformation::UpdateCount() {
  std::lock_guard lock(S().mu);
  return S().updates;
}

void ConsentForm::Load(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> completion) {
  ConsentSettings settings = GetSettings();
  std::shared_ptr<ConsentForm> form;
  std::optional<FormError> error;
  {
    std::lock_guard lock(S().mu);
    ++S().loads;
    // loadError is checked first, so the caller gets it even when no form is available either. A
    // new form has to be owned by a shared_ptr, since Show calls weak_from_this on it.
    if (!settings.loadError.empty()) error = FormError{2, settings.loadError};
    else if (!S().formAvailable) error = FormError{2, "No consent form is available."};
    else form = std::make_shared<ConsentForm>();
  }
  engine::MainThread::Post([completion = std::move(completion), form, error] {
    if (completion) completion(form, error);
  });
}

void ConsentForm::Show(std::function<void(std::optional<FormError>)> onDismissed) {
  // A form is good for one showing: another Show fails with code 3 both while it is on screen and
  // after dismissal, and leaves the first callback and the show count alone.
  if (showing_ || used_) {
    engine::MainThread::Post([onDismissed = std::move(onDismissed), used = used_] {
      if (onDismissed) onDismissed(FormError{3, used ? "The consent form was shown already." : "The consent form is on screen."});
    });
    return;
  }
  {
    std::lock_guard lock(S().mu);
    ++S().shows;
  }
  showing_ = true;
  onDismissed_ = std::move(onDismissed);
  namespace ui = engine::ui;
  engine::GameObject* root = ui::MakeCanvas(kScreenName, {.sortingOrder = kSortingOrder});
  engine::DontDestroyOnLoad(root);
  engine::GameObject* panel =
      ui::MakeImage("Panel", root, {.stretch = true}, {.color = {0.97f, 0.97f, 0.98f, 1}})->gameObject();
  ui::MakeLabel("Heading", panel, {.pos = {0, 300}, .size = {1400, 100}},
                {.text = "Your privacy choices", .fontSize = 56, .color = {0.1f, 0.1f, 0.1f, 1}});
  ui::MakeLabel("Description", panel, {.pos = {0, 100}, .size = {1400, 260}},
                {.text = "This game and its partners use data from your device to show ads and to measure how "
                         "the game is used. You can change your choice at any time.",
                 .fontSize = 36, .color = {0.2f, 0.2f, 0.2f, 1}});
  // The form owns its screen; the buttons hold it weakly so a dropped form leaves nothing dangling.
  std::weak_ptr<ConsentForm> self = weak_from_this();
  engine::Ref<engine::GameObject> screen(root);
  // The screen goes away even if the form has been dropped by then; in that case the status stays
  // as it was and onDismissed isn't called.
  auto press = [self, screen](bool accepted) {
    if (screen) engine::Destroy(screen.get());
    if (auto form = self.lock()) form->Dismiss(accepted);
  };
  ui::MakeButton("AcceptButton", panel, {.pos = {260, -220}, .size = {460, 120}},
                 {.caption = "Consent", .color = {0.15f, 0.45f, 0.9f, 1}, .fontSize = 40,
                  .onClick = [press] { press(true); }});
  ui::MakeButton("DeclineButton", panel, {.pos = {-260, -220}, .size = {460, 120}},
                 {.caption = "Do not consent", .color = {0.45f, 0.47f, 0.5f, 1}, .fontSize = 40,
                  .onClick = [press] { press(false); }});
}

void ConsentForm::Dismiss(bool accepted) {
  // A second press finds showing_ false and stops here, so the dismissal callback is posted at
  // most once per form.
  if (!showing_) return;
  showing_ = false;
  used_ = true;
  // The new status comes from the settings, whichever button was pressed; accepted only changes
  // the log line. With statusAfterDismiss set to Required, nothing is written to disk.
  consent::ConsentStatus status = GetSettings().statusAfterDismiss;
  {
    std::lock_guard lock(S().mu);
    S().status = status;
  }
  if (status == ConsentStatus::Obtained) StoreStatus(status);
  engine::Debug::Log(engine::Str("[Consent] Form dismissed (", accepted ? "consented" : "did not consent", ")"));
  engine::MainThread::Post([cb = std::move(onDismissed_)] {
    if (cb) cb(std::nullopt);
  });
}

int ConsentForm::LoadCount() {
  std::lock_guard lock(S().mu);
  return S().loads;
}

int ConsentForm::ShowCount() {
  std::lock_guard lock(S().mu);
  return S().shows;
}

}  // namespace consent
