/*
 * Builds the settings window with its graphics and audio tabs and stores the widgets in a
 * SettingsController on the root. The controller's own starting indices decide which choices are
 * drawn as selected, so it is added before any widget is made. Presses and slider changes go back
 * to the controller's methods. Rows, tabs and panels are matched by position alone, so their lists
 * must keep the same order.
 */
#include "game/scenes/menu/SettingsScreen.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/settings/SettingsController.h"

using namespace engine;

namespace {

const Color kPanelColor{0.06f, 0.07f, 0.09f, 0.94f};
const Color kEnabledButton{0.98f, 0.62f, 0.12f, 1};
const Color kDisabledButton{0.24f, 0.26f, 0.3f, 1};
const Color kFocusHeading{0.98f, 0.62f, 0.12f, 1};
const Color kDefaultHeading = Color::white();

// A scene-event listener passing a fixed argument to `method` while the controller lives.
template <class Method>
auto CallWith(SettingsController* target, Method method, int arg) {
  // The trailing parameter pack swallows whatever the event passes, so one listener fits events of
  // different signatures. The Ref turns a press after the controller is gone into a no-op.
  return [ref = Ref<SettingsController>(target), method, arg](auto&&...) {
    if (SettingsController* t = ref.get()) (t->*method)(arg);
  };
}

// Finds the background image on the button's own object, the part whose colour shows whether a
// choice is enabled.
Image* ImageOf(Button* button) { return button->gameObject()->GetComponent<Image>(); }

// One row of choice buttons with a heading at its left; `onPress(i)` binds the i-th button.
// Returns the buttons' images in row order; the first `highlighted` is drawn enabled.
template <class Bind>
std::vector<Ref<Image>> BuildRow(GameObject* panel, const std::string& name, const std::string& heading, float y,
                                 const std::vector<std::pair<std::string, std::string>>& buttons, int highlighted,
                                 float buttonWidth, Bind onPress, std::vector<Ref<Text>>* captions = nullptr) {
  GameObject* row = ui::MakeRect(name, panel, {.anchor = ui::kTop, .pos = {0, y}, .size = {1600, 120}});
  ui::MakeLabel("Heading", row, {.anchor = ui::kLeft, .pivot = ui::kLeft, .pos = {0, 0}, .size = {380, 100}},
                {.text = heading, .fontSize = 40, .alignment = TextAnchor::MiddleLeft});
  std::vector<Ref<Image>> images;
  const float gap = 24;
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    // Buttons start right of the 380 wide heading. Five buttons of 210 start at 400, 634, 868,
    // 1102 and 1336, so the last ends at 1546 of the row's 1600; a sixth would not fit.
    float x = 400 + i * (buttonWidth + gap);
    Button* b = ui::MakeButton(buttons[i].first, row,
                               {.anchor = ui::kLeft, .pivot = ui::kLeft, .pos = {x, 0}, .size = {buttonWidth, 100}},
                               {.caption = buttons[i].second,
                                .color = i == highlighted ? kEnabledButton : kDisabledButton,
                                .fontSize = 32,
                                .onClick = onPress(i)});
    // Images and captions are added in button order, so entry i of either list belongs to button
    // i. Captions are collected only for callers that pass a list.
    images.emplace_back(ImageOf(b));
    if (captions) captions->emplace_back(ui::CaptionOf(b));
  }
  return images;
}

void BuildGraphicsPanel(SettingsController* c, GameObject* panel) {
  // Button i offers engine quality level i + 1; level 0 is reached only by the suggestion.
  c->settingsButtons = BuildRow(
      panel, "Quality", "QUALITY", -60,
      {{"Low", "LOW"}, {"Medium", "MEDIUM"}, {"High", "HIGH"}, {"VeryHigh", "VERY HIGH"}, {"Ultra", "ULTRA"}},
      c->previousQualitySettingsIndex, 210,
      [c](int i) { return CallWith(c, &SettingsController::ChangeQualitySettings, i + 1); }, &c->settingsButtonTxt);
  c->graphicText = ui::MakeLabel("Suggestion", panel, {.anchor = ui::kTop, .pos = {0, -170}, .size = {1600, 60}},
                                 {.text = "", .fontSize = 30, .color = {0.8f, 0.82f, 0.86f, 1}});
  // Here the button's position is the argument itself: 0 switches shadows off and 1 on, so the
  // order of the two buttons matters.
  c->shadowButtons = BuildRow(
      panel, "Shadow", "SHADOWS", -270, {{"Off", "OFF"}, {"On", "ON"}}, c->previousShadowIndex, 260,
      [c](int i) { return CallWith(c, &SettingsController::ToggleShadow, i); }, &c->shadowButtonTxt);
  // The frame rate has two handlers without an argument, so the position picks the method: button
  // 0 gets the 30 FPS one, button 1 the 60 FPS one. No captions are collected for this row.
  c->fpsButton = BuildRow(panel, "FrameRate", "FRAME RATE", -400, {{"30", "30 FPS"}, {"60", "60 FPS"}},
                          c->previousFpsIndex, 260, [c](int i) {
                            return i == 0 ? ui::Call(c, &SettingsController::On30FpsButtonClick)
                                          : ui::Call(c, &SettingsController::On60FpsButtonClick);
                          });
}

void BuildAudioPanel(SettingsController* c, GameObject* panel) {
  // Makes a heading and its slider at the same height. The callback is a generic parameter because
  // the two callers bind different methods.
  auto slider = [panel](const std::string& name, const std::string& heading, float y, auto onChange) {
    ui::MakeLabel(name + "Label", panel, {.anchor = ui::kTop, .pos = {-560, y}, .size = {380, 100}},
                  {.text = heading, .fontSize = 40, .alignment = TextAnchor::MiddleLeft});
    // Both volumes run from 0 to 1, and no starting value is set here.
    return ui::MakeSlider(name, panel, {.anchor = ui::kTop, .pos = {240, y}, .size = {1000, 40}},
                          {.min = 0, .max = 1, .onValueChanged = onChange});
  };
  c->backgroundSfx = slider("Music", "MUSIC", -80, ui::Call(c, &SettingsController::AdjustBackgroundMusic));
  c->sfxSlider = slider("Effects", "EFFECTS", -220, ui::Call(c, &SettingsController::AdjustSFX));
}

}  // namespace

// Does nothing without a canvas.
void BuildSettingsScreen(GameObject* menuCanvas) {
  if (!menuCanvas) return;
  GameObject* root = ui::MakeRect("SettingsScreen", menuCanvas, {.stretch = true});
  auto* c = root->AddComponent<SettingsController>();
  // The controller gets the same four colours the widgets are first drawn with, so its later
  // recolouring matches the first picture.
  c->focusColor = kFocusHeading;
  c->defaultColor = kDefaultHeading;
  c->enableButtonColor = kEnabledButton;
  c->disableButtonColor = kDisabledButton;

  GameObject* window = ui::MakeImage("Window", root, {.stretch = true}, {.color = kPanelColor})->gameObject();
  ui::MakeLabel("Title", window, {.anchor = ui::kTop, .pos = {0, -70}, .size = {800, 90}},
                {.text = "SETTINGS", .fontSize = 56, .fontStyle = FontStyle::Bold});
  // Hides the window and leaves the root with its controller active. The window is held in a Ref,
  // as the listener may run after it is gone.
  auto close = [w = Ref<GameObject>(window)](auto&&...) {
    if (GameObject* g = w.get()) g->SetActive(false);
  };
  ui::MakeButton("Close", window, {.anchor = ui::kTopRight, .pos = {-90, -70}, .size = {110, 90}},
                 {.caption = "X", .color = kDisabledButton, .fontSize = 44, .onClick = close});

  // Tab headings sit at these local X in "Tabs"; the focus marker slides between them.
  const std::vector<std::pair<std::string, std::string>> tabs = {{"GraphicsTab", "GRAPHICS"}, {"AudioTab", "AUDIO"}};
  // One x per tab, in the order of tabs; a new tab needs an entry here and a panel in content as
  // well.
  const std::vector<float> tabX = {-180, 180};
  GameObject* tabBar = ui::MakeRect("Tabs", window, {.anchor = ui::kTop, .pos = {0, -170}, .size = {800, 90}});
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    Button* b = ui::MakeButton(tabs[i].first, tabBar, {.pos = {tabX[i], 0}, .size = {320, 80}},
                               {.caption = tabs[i].second,
                                .color = {0, 0, 0, 0},
                                .fontSize = 38,
                                .captionColor = i == c->previousIndex ? kFocusHeading : kDefaultHeading,
                                .onClick = CallWith(c, &SettingsController::ChangeTab, i)});
    // The position in this list is the number the tab's button passes to ChangeTab.
    c->tabHeadingsText.emplace_back(ui::CaptionOf(b));
  }
  c->tabHeadingFocusLocalPos = tabX;
  // The marker starts under the first tab. A tab reaches 40 below the bar's centre and the marker
  // spans 44 to 52, so 4 units stay free between them.
  c->focus = ui::RectOf(ui::MakeImage("Focus", tabBar, {.pos = {tabX[0], -48}, .size = {240, 8}},
                                      {.color = kFocusHeading, .raycastTarget = false})
                            ->gameObject());

  // The panels rest at local y -136.51 below the tab bar; the one not shown waits hidden.
  const ui::Layout panelLayout{.pos = {0, SettingsController::kPanelY}, .size = {1700, 700}};
  GameObject* graphics = ui::MakeRect("Graphics", window, panelLayout);
  GameObject* audio = ui::MakeRect("Audio", window, panelLayout);
  BuildGraphicsPanel(c, graphics);
  BuildAudioPanel(c, audio);
  // Graphics first, then audio, as in tabs, so a tab's number also finds its panel.
  c->content = {ui::RectOf(graphics), ui::RectOf(audio)};
  // Only the first panel starts visible, in agreement with the marker under the first tab; both
  // share one layout and would otherwise overlap.
  audio->SetActive(false);

  // The menu's screen stack shows the window; the controller above it runs from the start.
  window->SetActive(false);
}
