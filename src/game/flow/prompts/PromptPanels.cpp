/*
 * Assembles the prompts in code and wires their widgets into the public fields of their managers.
 * BuildPrompts runs one builder per prompt; the builder takes a holder and a hidden panel from
 * MakePromptPanel, puts the manager on the holder and fills its references while creating the
 * widgets under the panel. In the review and community prompts, clicks lead back into the manager
 * through callbacks set here. The update prompt's two buttons are handed to their manager without
 * a callback. No panel is made visible here; that is left to the managers.
 */
#include "game/flow/prompts/PromptPanels.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/prompts/AUSManager.h"
#include "game/flow/prompts/IARManager.h"
#include "game/flow/prompts/PopupManager.h"
#include "game/flow/prompts/PromptSettings.h"

using namespace engine;

namespace {

constexpr Color kPanel{0.08f, 0.09f, 0.12f, 0.96f};
constexpr Color kAccent{0.16f, 0.55f, 0.95f, 1};
constexpr Color kMuted{0.3f, 0.3f, 0.34f, 1};
// kGold colours both the selected stars and the status picture, as kMuted does the unselected
// stars and the Later buttons, so changing either one shows in two places.
constexpr Color kGold{1, 0.78f, 0.1f, 1};
constexpr int kStarCount = 5;

// A holder that stays active (its manager must start) and its hidden panel.
GameObject* MakePromptPanel(const std::string& name, GameObject* canvas, GameObject** holder, Vector2 size,
                            Vector2 pivot = ui::kCentre) {
  *holder = ui::MakeRect(name, canvas, {.stretch = true});
  GameObject* panel = ui::MakeImage("Panel", *holder, {.pivot = pivot, .size = size}, {.color = kPanel})->gameObject();
  // Hidden at build time, so the panel does not appear before its manager has decided. The holder
  // is left active; deactivating it instead would take the manager down with the panel.
  panel->SetActive(false);
  return panel;
}

void BuildUpdatePrompt(GameObject* canvas) {
  GameObject* holder = nullptr;
  GameObject* panel = MakePromptPanel("UpdatePrompt", canvas, &holder, {1000, 560});
  auto* manager = holder->AddComponent<AUSManager>();
  manager->AUS_Themes = {.AUS_Background = kPanel,
                         .AUS_DownloadSize = Color{0.75f, 0.75f, 0.8f, 1},
                         .AUS_Description = Color::white(),
                         .AUS_AppName = Color::white(),
                         .AUS_UpdateButtonColor = kAccent,
                         .AUS_UpdateTextColor = Color::white(),
                         .AUS_CancleText = Color{0.75f, 0.75f, 0.8f, 1}};
  // Despite the field's name this is the panel, not the holder that carries the manager: switching
  // it off hides the widgets and leaves the manager running.
  manager->AUS_BackgroundHolder = panel;
  manager->AUS_Background = ui::MakeRawImage("Background", panel, {.stretch = true}, {.color = kPanel});
  manager->AUS_AppLogo = ui::MakeRawImage("AppLogo", panel, {.anchor = ui::kTop, .pos = {0, -110}, .size = {140, 140}});
  manager->AUS_AppName = ui::MakeLabel("AppName", panel, {.anchor = ui::kTop, .pos = {0, -230}, .size = {900, 60}},
                                       {.fontSize = 44, .fontStyle = FontStyle::Bold});
  manager->AUS_DownloadSize =
      ui::MakeLabel("DownloadSize", panel, {.anchor = ui::kTop, .pos = {0, -290}, .size = {900, 40}}, {.fontSize = 28});
  manager->AUS_Description =
      ui::MakeLabel("Description", panel, {.anchor = ui::kTop, .pos = {0, -350}, .size = {900, 60}},
                    {.text = "A new version is ready.", .fontSize = 30});
  // The two buttons are 280 wide and sit at x 160 and -160, so their positions are 320 apart and a
  // gap of 40 remains. Widening them needs a matching shift.
  manager->AUS_UpdateNow = ui::MakeButton("UpdateNow", panel,
                                          {.anchor = ui::kBottom, .pos = {160, 80}, .size = {280, 90}},
                                          {.caption = "Update", .color = kAccent});
  manager->AUS_CancleNow = ui::MakeButton("CancleNow", panel,
                                          {.anchor = ui::kBottom, .pos = {-160, 80}, .size = {280, 90}},
                                          {.caption = "Later", .color = kMuted});
  // The address is taken once, while the menu is built, so the server settings must be in place
  // before BuildPrompts. The community address differs: it is looked up when Join is tapped.
  manager->Serverurl = PromptSettings::Current().VersionUrl();
}

void BuildReviewPrompt(GameObject* canvas) {
  GameObject* holder = nullptr;
  // The prompt slides its top edge to IARManager::kShownY above the canvas centre, so the
  // panel hangs from its top.
  GameObject* panel = MakePromptPanel("ReviewPrompt", canvas, &holder, {1000, 640}, ui::kTop);
  auto* manager = holder->AddComponent<IARManager>();
  // The panel is 640 tall and hangs from its top edge, so at the shown height of 352.1 its lower
  // edge lies at 352.1 - 640 = -287.9 at unit scale. A centred pivot would put half of its height
  // above that line.
  manager->IARObject = panel;
  manager->clickedStar = kGold;
  manager->unClickedStar = kMuted;
  manager->heading = ui::MakeLabel("Heading", panel, {.anchor = ui::kTop, .pos = {0, -70}, .size = {900, 60}},
                                   {.text = "Enjoying the ride?", .fontSize = 44, .fontStyle = FontStyle::Bold});
  manager->description = ui::MakeLabel("Description", panel, {.anchor = ui::kTop, .pos = {0, -140}, .size = {900, 80}},
                                       {.text = "Tell us how we are doing.", .fontSize = 28});
  GameObject* starsRow = ui::MakeRect("Stars", panel, {.pos = {0, 1}, .size = {600, 110}});
  manager->starsRect = ui::RectOf(starsRow);
  // MainScreen is filled in the order stars row, text form, Submit button, giving indexes 0, 1 and
  // 2. Moving a push_back changes those indexes.
  manager->MainScreen.push_back(starsRow);
  // The star callbacks hold this reference and test it, so a tap that arrives after the manager is
  // gone does nothing.
  Ref<IARManager> self(manager);
  for (int i = 0; i < kStarCount; ++i) {
    // Offsets from the row's left edge run 60, 180, 300, 420, 540: a step of 120 divides the
    // 600-wide row into five equal cells, with a star placed at the middle of its cell. Changing
    // kStarCount means changing the row width or the step as well.
    const float x = 60.0f + 120.0f * static_cast<float>(i);
    // The index is captured by value because the loop variable changes and then goes out of scope.
    // It counts from zero, so a tap on the third star passes 2. The starting colour equals
    // unClickedStar, so the row first appears with no star chosen.
    Button* star = ui::MakeButton("Star" + std::to_string(i), starsRow,
                                  {.anchor = ui::kLeft, .pos = {x, 0}, .size = {100, 100}},
                                  {.color = kMuted, .onClick = [self, i] {
                                     if (self) self->SelectStar(i);
                                   }});
    // Pushed in loop order, so stars[i] is the image of the button that passes i to SelectStar.
    // Colouring the stars up to a tapped index depends on this match.
    manager->stars.push_back(star->GetComponent<Image>());
  }
  // The text form of a low rating, hidden and folded until asked for.
  Image* formBack = ui::MakeImage("UserReview", panel, {.pos = {0, -110}, .size = {800, 120}},
                                  {.color = Color{0.15f, 0.16f, 0.2f, 1}});
  auto* field = formBack->gameObject()->AddComponent<InputField>();
  field->characterLimit = 500;
  field->textComponent = ui::MakeLabel("Text", formBack->gameObject(), {.stretch = true},
                                       {.fontSize = 28, .alignment = TextAnchor::UpperLeft});
  // The form is hidden in two ways, by a zero scale and by being inactive. Showing it takes both
  // an activation and a scale above zero; either one alone leaves it invisible.
  formBack->transform()->SetLocalScale({0, 0, 0});
  formBack->gameObject()->SetActive(false);
  manager->userReview = field;
  manager->MainScreen.push_back(formBack->gameObject());
  // Submit starts with interaction off, so onReviewButtonClick cannot be reached by a tap until
  // interactable is switched on through reviewOnStore.
  Button* send = ui::MakeButton("Send", panel, {.anchor = ui::kBottom, .pos = {0, 70}, .size = {320, 90}},
                                {.caption = "Submit", .color = kAccent, .interactable = false,
                                 .onClick = ui::Call(manager, &IARManager::onReviewButtonClick)});
  manager->reviewOnStore = send;
  manager->MainScreen.push_back(send->gameObject());
  GameObject* progress = ui::MakeImage("ProgressBar", panel, {.pos = {0, -60}, .size = {600, 16}}, {.color = kAccent})
                             ->gameObject();
  // The bar at y -60 and the status picture at y -140 share the area of the text form at y -110,
  // so both start hidden and would overlap the form if shown along with it.
  progress->SetActive(false);
  manager->progressBar = progress;
  Image* status = ui::MakeImage("Status", panel, {.pos = {0, -140}, .size = {90, 90}}, {.color = kGold});
  status->gameObject()->SetActive(false);
  manager->status = status;
}

void BuildCommunityPrompt(GameObject* canvas) {
  GameObject* holder = nullptr;
  GameObject* panel = MakePromptPanel("CommunityPrompt", canvas, &holder, {900, 420});
  auto* manager = holder->AddComponent<PopupManager>();
  manager->popup = panel;
  ui::MakeLabel("Text", panel, {.anchor = ui::kTop, .pos = {0, -120}, .size = {800, 140}},
                {.text = "Join our community of drivers for news, routes and tips!", .fontSize = 34});
  // Same layout rule as the update prompt: 260-wide buttons at x 150 and -150 leave 300 - 260 = 40
  // between them.
  ui::MakeButton("JoinCommunity", panel, {.anchor = ui::kBottom, .pos = {150, 80}, .size = {260, 90}},
                 {.caption = "Join", .color = kAccent, .onClick = ui::Call(manager, &PopupManager::JoinCommunity)});
  ui::MakeButton("JoinLater", panel, {.anchor = ui::kBottom, .pos = {-150, 80}, .size = {260, 90}},
                 {.caption = "Later", .color = kMuted, .onClick = ui::Call(manager, &PopupManager::JoinLater)});
}

}  // namespace

void BuildPrompts(GameObject* menuCanvas) {
  // Without a canvas no prompt is built and nothing is reported. Otherwise each call adds three
  // new holders and reuses none, so it should run once per canvas.
  if (!menuCanvas) return;
  BuildUpdatePrompt(menuCanvas);
  BuildReviewPrompt(menuCanvas);
  BuildCommunityPrompt(menuCanvas);
}
