/*
 * Runs the consent flow as a chain of SDK answers: Start asks for an update, a successful update
 * loads a form if one is available, and a loaded form is kept and shown when consent is required.
 * Dismissing it loads the next form. The chain stops on an error, when no form is available, or
 * when the loaded form need not be shown.
 */
#include "game/services/engagement/UmpManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticReset.h"

using engine::Debug;
using engine::Str;

engine::Event<> UmpManager::OnUmpSuccess;

namespace {
engine::StaticReset reset("UmpManager", [] { UmpManager::OnUmpSuccess.Clear(); });

// An answer that comes after this component is gone is dropped.
template <class F>
auto Guarded(UmpManager* self, F f) {
  engine::Ref<UmpManager> ref(self);
  return [ref, f](auto&&... args) {
    if (UmpManager* m = ref.get()) (m->*f)(std::forward<decltype(args)>(args)...);
  };
}
}  // namespace

void UmpManager::OnEnable() {
  umpSuccess_ = OnUmpSuccess.Subscribe([this] { HandleUmpSuccess(); });
}

void UmpManager::OnDisable() { umpSuccess_.Reset(); }

void UmpManager::Start() {
  consent::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  // Debug settings make the SDK treat the listed test device as located in the EEA, so the form
  // can be tried from elsewhere.
  if (isdebug) {
    consent::ConsentDebugSettings debug;
    debug.debugGeography = consent::DebugGeography::EEA;
    debug.testDeviceHashedIds = {TEST_DEVICE_HASHED_ID};
    request.consentDebugSettings = std::move(debug);
  }
  consent::ConsentInformation::Update(request, Guarded(this, &UmpManager::OnConsentInfoUpdated));
}

void UmpManager::HandleUmpSuccess() { Debug::Log("[UmpManager] Consent flow succeeded"); }

void UmpManager::OnConsentInfoUpdated(std::optional<consent::FormError> error) {
  if (error) {
    Debug::LogError(Str("[UmpManager] Consent information update failed: ", error->message));
    return;
  }
  if (consent::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void UmpManager::LoadConsentForm() { consent::ConsentForm::Load(Guarded(this, &UmpManager::OnLoadConsentForm)); }

void UmpManager::OnLoadConsentForm(std::shared_ptr<consent::ConsentForm> form, std::optional<consent::FormError> error) {
  if (error) {
    Debug::LogError(Str("[UmpManager] Consent form failed to load: ", error->message));
    return;
  }
  if (!form) return;
  // Kept even when consent is not required, so that ShowForm has something to open later.
  _consentForm = std::move(form);
  if (consent::ConsentInformation::ConsentStatus() == consent::ConsentStatus::Required)
    _consentForm->Show(Guarded(this, &UmpManager::OnFormDismissed));
}

void UmpManager::OnFormDismissed(std::optional<consent::FormError> error) {
  if (error) return;
  // Loads a fresh form to replace the dismissed one; if the status is still Required,
  // OnLoadConsentForm shows it at once.
  LoadConsentForm();
}

void UmpManager::ShowForm() {
  if (_consentForm) _consentForm->Show(Guarded(this, &UmpManager::OnFormDismissed));
}
