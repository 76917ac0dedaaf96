// App utilities shared by many screens: the way back to the main menu out of a drive, the
// weather chosen in the menu (read by the route scene), a tab-label highlight and a colour-code
// parser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

// The weather data asset of the route scenes; the menu's picker chooses one.
class WeatherPreset;

// The kind of coach rake, in the namespace of the custom-mode stored choices
// (game/driving/custommode/CustomModeSelectionApi.h). The weather's coach-lamp lookup reads it.
namespace kestovarstudio::custommode::SelectionApi {
enum class Coach : std::int32_t {
  None = 0,
  Icf = 1,
  GaribRath = 2,
  Mahamana = 3,
  OldRajdhani = 4,
  OldShatabdi = 5,
  JanShatabdi = 6,
  Lhb = 7,
};
}

namespace kestovarstudio::Utils::UsefullAPI {

class UsefulApi {
 public:
  // The weather chosen in the menu; empty until chosen. Shared ownership, so the choice
  // survives the menu scene that made it.
  static std::shared_ptr<::WeatherPreset> WeatherPreset;
  // The chosen coach kind, read by the route scene's coach-lamp lookup. Nothing assigns it, so
  // it stays None (0).
  static custommode::SelectionApi::Coach coach;
  // Nothing assigns it.
  static std::function<void()> rewardCompletionAction;

  // A routine for the caller to start on one of its objects: unpauses (time scale 1), releases
  // unreferenced assets and waits for that, collects memory, then loads the boot scene (build
  // index 0) in the background, replacing the current scenes, checking each frame until done.
  static engine::Routine LoadMainMenu();

  // Highlights the tab label at `index`: when it equals previousIndex, OnComplete at once;
  // otherwise previousIndex takes `index` at once, the old label fades to disableButtonColor
  // in 0.1 s, then the new one to enableButtonColor in 0.1 s, then OnComplete. A position
  // outside the list has no label to fade and is passed over.
  static void ChangeButtonTextColor(const std::vector<engine::Ref<engine::Text>>& buttonImage, int index,
                                    int& previousIndex, engine::Color disableButtonColor,
                                    engine::Color enableButtonColor, std::function<void()> OnComplete);

  // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA", with or without the "#"; alpha 1 when not
  // given. Anything else, empty included, gives opaque white.
  static engine::Color TryParseColor(const std::string& colorCode);

  // Left from an older reward flow; nothing calls them.
  static void RewardUser(std::function<void()> onComplete, std::function<void()> OnRewardAdsNotAvailable);
  static void showAds(std::function<void()> onComplete, std::function<void()> OnRewardAdsNotAvailable);
  static void completeReward(bool complete);
};

}  // namespace kestovarstudio::Utils::UsefullAPI
