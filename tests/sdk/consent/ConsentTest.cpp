/*
 * Walks through the consent flow: update the status, load a form, show it, press a button and read
 * the new status. Completions arrive in later engine steps, so UpdateNow and LoadNow start a
 * request, step the engine twice and hand back what came in. Settings script the outcome and are
 * set before the request. The last test restarts the engine to check what is kept on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "sdk/consent/Consent.h"

using namespace consent;

namespace {

class ConsentSdk : public testing_support::EngineTest {
 protected:
  // Updates and waits for the completion; returns its error.
  std::optional<FormError> UpdateNow(ConsentRequestParameters request = {}) {
    bool done = false;
    std::optional<FormError> result;
    ConsentInformation::Update(request, [&](std::optional<FormError> e) {
      done = true;
      result = e;
    });
    // Checked before the first step, because callers may rely on Update returning before their
    // completion runs.
    EXPECT_FALSE(done) << "the completion must not run inside Update";
    Step(2);
    EXPECT_TRUE(done);
    return result;
  }
  // Returns null when the load fails. The error is copied out only if the caller passes a place
  // for it, and a successful load overwrites that place with an empty one.
  std::shared_ptr<ConsentForm> LoadNow(std::optional<FormError>* error = nullptr) {
    std::shared_ptr<ConsentForm> form;
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
      form = f;
      if (error) *error = e;
    });
    Step(2);
    return form;
  }
};

}  // namespace

TEST_F(ConsentSdk, UpdateFindsTheStatusFromSettingsAndDebugGeography) {
  struct Case {
    const char* name;
    bool required;
    std::optional<DebugGeography> geography;
    ConsentStatus expected;
  };
  // The last two rows pair each debug geography with the opposite consentRequired setting, so they
  // pass only if the geography outweighs the setting.
  const Case cases[] = {
      {"required", true, std::nullopt, ConsentStatus::Required},
      {"not required", false, std::nullopt, ConsentStatus::NotRequired},
      {"debug EEA forces required", false, DebugGeography::EEA, ConsentStatus::Required},
      {"debug outside EEA forces not required", true, DebugGeography::NotEEA, ConsentStatus::NotRequired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSettings({.consentRequired = c.required});
    ConsentRequestParameters request;
    // Debug settings are attached only for rows that name a geography, which leaves the first two
    // rows to the plain setting.
    if (c.geography) request.consentDebugSettings = ConsentDebugSettings{*c.geography, {"hash"}};
    EXPECT_FALSE(UpdateNow(request));
    EXPECT_EQ(ConsentInformation::ConsentStatus(), c.expected);
    // Even the rows where consent is not required report an available form.
    EXPECT_TRUE(ConsentInformation::IsConsentFormAvailable());
  }
}

TEST_F(ConsentSdk, ScriptedErrorsFailUpdateAndLoad) {
  SetSettings({.updateError = "network down"});
  auto error = UpdateNow();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "network down");

  SetSettings({.consentRequired = true, .loadError = "no fill"});
  // The update succeeds with a load error scripted, so the two failures are independent of each
  // other.
  EXPECT_FALSE(UpdateNow());
  std::optional<FormError> loadError;
  EXPECT_EQ(LoadNow(&loadError), nullptr);
  ASSERT_TRUE(loadError);
  EXPECT_EQ(loadError->message, "no fill");

  SetSettings({.consentRequired = true, .formAvailable = false});
  // A form that is not available is no update error either. It shows up in IsConsentFormAvailable
  // and then as a failed load.
  EXPECT_FALSE(UpdateNow());
  EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable());
  EXPECT_EQ(LoadNow(&loadError), nullptr);
  EXPECT_TRUE(loadError);
}

// The form is a screen whose buttons are pressed by path; a press takes it away, applies the
// dismiss setting and reports the dismiss in a later frame.
TEST_F(ConsentSdk, PressingAButtonDismissesTheFormWithTheScriptedStatus) {
  struct Case {
    const char* button;
    ConsentStatus after;
  };
  for (const Case& c : {Case{ConsentForm::kAcceptPath, ConsentStatus::Obtained},
                        Case{ConsentForm::kDeclinePath, ConsentStatus::Required}}) {
    SCOPED_TRACE(c.button);
    SetSettings({.consentRequired = true, .statusAfterDismiss = c.after});
    // Clears the Obtained status left by the first row, which would otherwise carry over into the
    // second.
    ConsentInformation::Reset();
    ASSERT_FALSE(UpdateNow());
    auto form = LoadNow();
    ASSERT_TRUE(form);
    int dismissed = 0;
    form->Show([&](std::optional<FormError> e) {
      EXPECT_FALSE(e);
      ++dismissed;
    });
    Step(2);
    ASSERT_NE(engine::GameObject::Find(ConsentForm::kScreenName), nullptr);
    ASSERT_TRUE(engine::EventSystem::Press(c.button));
    // The press has taken effect, but its completion must wait for a step, so the count is still
    // 0.
    EXPECT_EQ(dismissed, 0);
    Step(2);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(engine::GameObject::Find(ConsentForm::kScreenName), nullptr);
    EXPECT_EQ(ConsentInformation::ConsentStatus(), c.after);

    // A form shows once.
    std::optional<FormError> again;
    // The same form object is shown again after its dismissal, and the refusal comes through the
    // completion as error code 3.
    form->Show([&](std::optional<FormError> e) { again = e; });
    Step(2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->errorCode, 3);
  }
}

TEST_F(ConsentSdk, ObtainedChoiceSurvivesARestartAndUnreadableStoreIsIgnored) {
  SetSettings({.consentRequired = true});
  ASSERT_FALSE(UpdateNow());
  auto form = LoadNow();
  ASSERT_TRUE(form);
  // No completion is given here, and the choice must still be stored once the button is pressed.
  form->Show({});
  Step(2);
  ASSERT_TRUE(engine::EventSystem::Press(ConsentForm::kAcceptPath));
  Step(2);

  RestartEngine();
  SetSettings({.consentRequired = true});
  ASSERT_FALSE(UpdateNow());
  // The settings again say that consent is required, so Obtained can only come from the choice
  // stored before the restart.
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);

  // A damaged store is a fresh device, not a failure.
  RestartEngine();
  { std::ofstream(dataDir() / "consent.json") << "{not json"; }
  SetSettings({.consentRequired = true});
  ASSERT_FALSE(UpdateNow());
  // With nothing readable in the store, the status falls back to what the settings say.
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Required);
}
