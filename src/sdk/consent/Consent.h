// The consent SDK stand-in: consent information, its update, the consent form and its status.
// Behaviour, settings and the form's screen are described in README.md beside this file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace consent {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct FormError {
  int errorCode = 0;
  std::string message;
};

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> consentDebugSettings;
};

// What tests and the command line set; a new engine starts from the defaults.
struct ConsentSettings {
  // What an update finds when no choice is stored and the request names no debug geography
  // (EEA: required, NotEEA: not required).
  bool consentRequired = false;
  bool formAvailable = true;
  ConsentStatus statusAfterDismiss = ConsentStatus::Obtained;  // Required: the user is asked again
  std::string updateError;            // non-empty: every update fails with this message
  std::string loadError;              // non-empty: every form load fails with this message
};
void SetSettings(ConsentSettings settings);
ConsentSettings GetSettings();

class ConsentInformation {
 public:
  // The completion runs on the main thread in a later frame, with an error or none.
  static void Update(const ConsentRequestParameters& request,
                     std::function<void(std::optional<FormError>)> completion);
  static bool IsConsentFormAvailable();
  static consent::ConsentStatus ConsentStatus();
  // Forgets the stored choice (the status reads Unknown until the next update).
  static void Reset();
  // The parameters of the latest update (for tests).
  static std::optional<ConsentRequestParameters> LastRequest();
  static int UpdateCount();
};

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  // The screen's object path and its buttons' paths.
  static constexpr const char* kScreenName = "[Consent Form]";
  static constexpr const char* kAcceptPath = "[Consent Form]/Panel/AcceptButton";
  static constexpr const char* kDeclinePath = "[Consent Form]/Panel/DeclineButton";

  // The completion runs on the main thread in a later frame with a form or an error.
  static void Load(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> completion);
  // Puts the form on screen; a press on either button takes it off and, in a later frame,
  // calls `onDismissed`. Showing a form that is on screen already fails with code 3.
  void Show(std::function<void(std::optional<FormError>)> onDismissed);
  bool IsShowing() const { return showing_; }

  // Forms loaded and shows made since the engine started (for tests).
  static int LoadCount();
  static int ShowCount();

 private:
  void Dismiss(bool accepted);
  bool showing_ = false;
  bool used_ = false;
  std::function<void(std::optional<FormError>)> onDismissed_;
};

}  // namespace consent
