/*
 * Runs the portrait update prompt: Start tints the panel and fetches the JSON document, and the
 * success callback compares its version with the installed one. Only a named, different version
 * reaches ShowUpdate, which fills the panel and wires the buttons; an empty address, a failed
 * fetch or a missing version is logged and the panel stays as it was.
 */
#include "game/flow/prompts/AUSPortrait.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/core/net/NetworkService.h"
#include "sdk/android/AddressOpener.h"

using namespace engine;

void AUSPortrait::Start() {
  changeThemes();
  if (Serverurl.empty()) {
    Debug::LogWarning("[AUSPortrait] no version document address set; no update check");
    return;
  }
  NetworkService network;
  // Both callbacks keep their own copy of the address, so their log lines name the one that was
  // fetched even if the field changes meanwhile.
  std::string url = Serverurl;
  std::function<void(Appdata)> ok = [this, url](Appdata data) {
    if (data.version.empty()) {
      Debug::LogWarning(Str("[AUSPortrait] the version document at ", url, " names no version"));
    } else if (data.version == Application::version()) {
      Debug::Log(Str("[AUSPortrait] up to date (version ", data.version, ")"));
    } else {
      ShowUpdate(data);
    }
  };
  INetworkService::FailedWithText failed = [url](std::string text) {
    Debug::LogWarning(Str("[AUSPortrait] version check at ", url, " failed: ", text));
  };
  StartRoutine(network.Fetch<Appdata>(url, std::move(ok), std::move(failed), 0));
}

// This panel has no download size label, so that colour of the set is not applied.
void AUSPortrait::changeThemes() {
  if (AUS_AppName) AUS_AppName->color = AUS_Themes.AUS_AppName;
  if (AUS_Background) AUS_Background->color = AUS_Themes.AUS_Background;
  if (AUS_Description) AUS_Description->color = AUS_Themes.AUS_Description;
  TintButtonImage(AUS_UpdateNow.get(), AUS_Themes.AUS_UpdateButtonColor);
  TintButtonLabel(AUS_UpdateNow.get(), AUS_Themes.AUS_UpdateTextColor);
  TintButtonLabel(AUS_CancleNow.get(), AUS_Themes.AUS_CancleText);
}

void AUSPortrait::ShowUpdate(const Appdata& data) {
  const std::string product = Application::productName();
  Debug::Log(Str("[AUSPortrait] version ", data.version, " is out (installed ", Application::version(), ")"));
  if (AUS_BackgroundHolder) AUS_BackgroundHolder->SetActive(true);
  if (AUS_AppName) AUS_AppName->text = "Updated " + product + "?";
  if (AUS_Description)
    AUS_Description->text = product +
                            " recommends that you update to the latest version you can keep playing the game while "
                            "downloading the update";
  if (AUS_UpdateNow) {
    // The press comes long after this call, when `data` is gone, so the listener owns a copy of
    // the address. The Ref turns a press after this component's destruction into nothing.
    Ref<AUSPortrait> self(this);
    std::string appUrl = data.appUrl;
    AUS_UpdateNow->onClick.AddListener([self, appUrl] {
      if (!self) return;
      // The document's address goes through the opener, which refuses anything but http(s).
      android::AddressOpener::Open(appUrl);
      self->HidePanel();
    });
  }
  if (AUS_CancleNow) AUS_CancleNow->onClick.AddListener(ui::Call(this, &AUSPortrait::HidePanel));
}

void AUSPortrait::HidePanel() {
  if (AUS_BackgroundHolder) AUS_BackgroundHolder->SetActive(false);
}
