// Asks the consent SDK for the user's consent state each time its scene starts, and shows the
// consent form while the SDK says consent is required. Every SDK answer arrives on the main
// thread in a later frame; the answers only call the SDK again, keep the form and log.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "sdk/consent/Consent.h"

class UmpManager : public engine::Component {
 public:
  using UmpSuccessCallback = std::function<void()>;
  // Nothing raises it; HandleUmpSuccess listens while the component is enabled.
  static engine::Event<> OnUmpSuccess;

  // --- Scene data, in declared order ---
  bool isdebug = false;
  std::string TEST_DEVICE_HASHED_ID;

  // Shows the kept form again, with the same dismiss handling (for a scene button).
  void ShowForm();
  // The last form loaded, or none.
  const std::shared_ptr<consent::ConsentForm>& consentForm() const { return _consentForm; }

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void HandleUmpSuccess();
  void OnConsentInfoUpdated(std::optional<consent::FormError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<consent::ConsentForm> form, std::optional<consent::FormError> error);
  void OnFormDismissed(std::optional<consent::FormError> error);

  std::shared_ptr<consent::ConsentForm> _consentForm;
  engine::Subscription umpSuccess_;
};
