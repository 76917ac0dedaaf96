/*
 * Runs the update prompt from one text document: Start tints the panel and launches CheckVersion,
 * which downloads the document, splits it and compares its first part with the installed version.
 * A difference leads to ShowUpdate, which fills the panel and wires its buttons; any other outcome
 * is logged and leaves the panel as the scene set it. Widgets are tested before use, so a scene
 * may leave some unset.
 */
#include "game/flow/prompts/AUSManager.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/Texture2D.h"
#include "engine/net/HttpRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/prompts/PromptSettings.h"
#include "sdk/android/AddressOpener.h"

using namespace engine;

namespace {
// White space alone gives an empty string. The last index found is inclusive, hence the + 1: "
// 1.4\n" has b = 1 and e = 3, so three characters are kept.
std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}
}  // namespace

// The result has at least one part, even for an empty body, which is why CheckVersion may read
// parts[0] unchecked. "1.4, 35" gives "1.4" and "35"; "1.4," gives "1.4" and an empty part.
std::vector<std::string> AUSManager::SplitVersionText(const std::string& body) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (true) {
    std::size_t comma = body.find(',', from);
    parts.push_back(Trim(body.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return parts;
}

void AUSManager::Start() {
  changeThemes();
  StartRoutine(CheckVersion(Serverurl));
}

void AUSManager::changeThemes() {
  if (AUS_DownloadSize) AUS_DownloadSize->color = AUS_Themes.AUS_DownloadSize;
  if (AUS_AppName) AUS_AppName->color = AUS_Themes.AUS_AppName;
  if (AUS_Background) AUS_Background->color = AUS_Themes.AUS_Background;
  if (AUS_Description) AUS_Description->color = AUS_Themes.AUS_Description;
  TintButtonImage(AUS_UpdateNow.get(), AUS_Themes.AUS_UpdateButtonColor);
  TintButtonLabel(AUS_UpdateNow.get(), AUS_Themes.AUS_UpdateTextColor);
  TintButtonLabel(AUS_CancleNow.get(), AUS_Themes.AUS_CancleText);
}

Routine AUSManager::CheckVersion(std::string url) {
  if (url.empty()) {
    Debug::LogWarning("[AUSManager] no version document address set; no update check");
    co_return;
  }
  auto request = HttpRequest::Get(url);
  co_await request->Send();
  if (request->result() != HttpResult::Success) {
    Debug::LogWarning(Str("[AUSManager] version check at ", url, " failed: ", request->error()));
    co_return;
  }
  std::vector<std::string> parts = SplitVersionText(request->text());
  request.reset();
  if (parts[0].empty()) {
    Debug::LogWarning(Str("[AUSManager] the version document at ", url, " names no version"));
    co_return;
  }
  // The texts must match exactly: "1.4" and "1.4.0" count as different versions.
  if (parts[0] == Application::version()) {
    Debug::Log(Str("[AUSManager] up to date (version ", parts[0], ")"));
    co_return;
  }
  ShowUpdate(parts);
}

// Needs a non-empty list. Listeners are added to those already on the buttons, so a second call
// would make one press run its handler twice.
void AUSManager::ShowUpdate(const std::vector<std::string>& parts) {
  Debug::Log(Str("[AUSManager] version ", parts[0], " is out (installed ", Application::version(), ")"));
  if (AUS_BackgroundHolder) AUS_BackgroundHolder->SetActive(true);
  if (AUS_AppLogo) AUS_AppLogo->texture = AUS_AppIcon;
  if (AUS_AppName) AUS_AppName->text = Application::productName();
  if (AUS_DownloadSize) {
    // A document without a size still asks for the update; it just has no size to tell.
    if (parts.size() > 1) AUS_DownloadSize->text = "Download size: " + parts[1] + " MB";
    else AUS_DownloadSize->gameObject()->SetActive(false);
  }
  if (AUS_UpdateNow) {
    AUS_UpdateNow->onClick.AddListener(ui::Call(this, &AUSManager::OpenStoreAndHide));
  }
  if (AUS_CancleNow) AUS_CancleNow->onClick.AddListener(ui::Call(this, &AUSManager::HidePanel));
}

void AUSManager::OpenStoreAndHide() {
  android::AddressOpener::Open(PromptSettings::Current().StorePage());
  HidePanel();
}

void AUSManager::HidePanel() {
  if (AUS_BackgroundHolder) AUS_BackgroundHolder->SetActive(false);
}
