/*
 * Builds the train selection screen, its two catalogue lists and the weather panel, and wires them
 * to the controller, the livery picker and WeatherUi on a separate host object. Catalogue entries
 * come from the databases, or from the built-in lists when there is no database, and each becomes
 * a button plus a view model for LocomotiveView or CoachView. The lists are registered with the
 * home menu's screen stack, and the index they get there is what the opening buttons use. The home
 * menu has to be built first, since its container and stack are looked up by path; without them
 * the screen makes its own container and the lists are simply shown.
 */
#include "game/scenes/menu/SelectionScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/io/Sprite.h"
#include "engine/io/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/world/WeatherPresets.h"
#include "game/flow/menu/BackButton.h"
#include "game/flow/menu/RouteSelection.h"
#include "game/flow/selection/CustomModeSelectionController.h"
#include "game/flow/selection/DlcLoader.h"
#include "game/flow/selection/WeatherUi.h"
#include "game/scenes/menu/HomeMenu.h"
#include "game/services/selection/BuiltInCatalogue.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/CoachView.h"
#include "game/services/selection/LocomotiveDB.h"
#include "game/services/selection/LocomotiveView.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;

namespace game {

namespace ui = engine::ui;

namespace {

const Color kPanel{0.09f, 0.11f, 0.15f, 0.96f};
const Color kPrimary{0.2f, 0.55f, 0.3f, 1};
const Color kChoice{0.2f, 0.35f, 0.55f, 1};
const Color kCard{0.16f, 0.19f, 0.26f, 1};
const Color kLock{0.75f, 0.2f, 0.2f, 0.9f};
const Color kPicture{0.3f, 0.32f, 0.36f, 1};

// The list grids: six columns below the top bar.
constexpr int kColumns = 6;
// With the gap of 14 a column takes 304, so six columns need 6 * 304 - 14 = 1810 of the grid's
// 1860. A wider cell or a seventh column needs a wider grid.
constexpr float kCellWidth = 290;
constexpr float kCellHeight = 118;

// The screen stack's back step, while the scene's stack lives.
void GoBackOneScreen() {
  // The stack is looked up at each press and not stored, so the step does nothing when no stack
  // exists.
  if (BackButton* stack = BackButton::instance.get()) stack->OnBackButtonPress();
}

// Opens a list screen through the stack; without a home menu (a scene of its own) the list
// simply shows.
std::function<void()> Opener(int index, GameObject* screen) {
  // The function outlives this call, so it keeps the screen in a Ref and tests it when pressed. An
  // index of -1 means the list was never registered; that case, and a stack that is gone by then,
  // both fall through to showing the screen directly.
  return [index, screen = Ref<GameObject>(screen)] {
    if (index >= 0) {
      if (BackButton* stack = BackButton::instance.get()) {
        stack->OpenScreen(index);
        return;
      }
    }
    if (screen) screen->SetActive(true);
  };
}

// A one-colour picture of a train entry: the colour its body texture shows, else grey.
std::shared_ptr<engine::Sprite> PictureOf(const std::shared_ptr<const TrainTexture>& livery) {
  // This grey stays when there is no livery or none of its textures is usable.
  engine::Color32 colour{80, 82, 92, 255};
  if (livery) {
    for (const auto& texture : livery->textures) {
      // A texture without pixels has no middle to read, so it is passed over like a null one.
      if (!texture || texture->width() <= 0 || texture->height() <= 0) continue;
      // The middle pixel of the first usable texture stands for the whole livery: a 512 x 256
      // texture is read at (256, 128).
      colour = texture->GetPixel(texture->width() / 2, texture->height() / 2);
      break;
    }
  }
  auto texture = std::make_shared<engine::Texture2D>(4, 4, colour);
  return engine::Sprite::Create(texture);
}

// Turns an entry's running number into its place, row by row and centred on the grid. Entry 0 gets
// x = (0 - 2.5) * 304 = -760 and y = -80; entry 8 is row 1, column 2, at x = -152 and y = -80 -
// 132 = -212. Dividing by 2.0f matters: integer division would give 2 in place of 2.5 and push the
// grid half a cell to the right.
ui::Layout Cell(int i) {
  const int row = i / kColumns;
  const int column = i % kColumns;
  const float x = (column - (kColumns - 1) / 2.0f) * (kCellWidth + 14);
  return {.anchor = ui::kTop, .pos = {x, -80 - row * (kCellHeight + 14.0f)}, .size = {kCellWidth, kCellHeight}};
}

// One entry button: the name, the price when it is bought with coins, and a "Lock" badge the
// list view hides once the entry is available.
engine::Button* EntryButton(GameObject* grid, int i, const std::string& name, int price, bool free,
                            GameObject** lock) {
  // The longest livery names fit the cell only in a smaller size.
  const float fontSize = name.size() > 18 ? 18.0f : 24.0f;
  // The entry's name is also the object's name, so it is part of the path by which the button is
  // found.
  engine::Button* button = ui::MakeButton(name, grid, Cell(i), {.caption = name, .color = kCard, .fontSize = fontSize});
  if (engine::Text* caption = ui::CaptionOf(button)) {
    // The caption is moved into the upper part of the cell to make room for the price. In a cell
    // 118 high it takes 10 to 70 from the top and the price 72 to 112, so a taller caption would
    // run into the price.
    ui::Place(ui::RectOf(caption->gameObject()), {.anchor = ui::kTop, .pos = {0, -40}, .size = {kCellWidth, 60}});
  }
  // The free flag wins over the price, so a free entry shows FREE whatever amount it carries.
  ui::MakeLabel("Price", button->gameObject(), {.anchor = ui::kBottom, .pos = {0, 26}, .size = {kCellWidth, 40}},
                {.text = free ? "FREE" : std::to_string(price) + " coins", .fontSize = 22});
  // The badge ignores raycasts so that a press on it still reaches the button underneath. It
  // starts visible and is returned through lock, which is written unchecked and must not be null.
  GameObject* badge = ui::MakeImage("Lock", button->gameObject(),
                                    {.anchor = ui::kTopRight, .pos = {-24, -20}, .size = {36, 30}},
                                    {.color = kLock, .raycastTarget = false})
                          ->gameObject();
  *lock = badge;
  return button;
}

// The livery button template of the picker: a button with an "Icon" raw image and a "Heading".
GameObject* BuildLiveryButton() {
  // A template has no place in the scene yet, so the root is made without a parent.
  GameObject* root = ui::MakeRect("Livery", nullptr, {.size = {260, 120}});
  ui::MakeImage("Frame", root, {.stretch = true}, {.color = kChoice});
  auto* button = root->AddComponent<engine::Button>();
  // Only the component is needed, not the pointer; the cast keeps the unused variable from raising
  // a warning.
  static_cast<void>(button);
  ui::MakeRawImage("Icon", root, {.anchor = ui::kLeft, .pos = {60, 0}, .size = {96, 96}}, {.raycastTarget = false});
  ui::MakeLabel("Heading", root, {.anchor = ui::kRight, .pivot = ui::kRight, .pos = {-10, 0}, .size = {150, 110}},
                {.text = "", .fontSize = 22});
  return root;
}

// A list screen: a row of owned liveries at the top (laid out by the picker's parent), then
// the catalogue grid.
struct ListScreen {
  // The object that is shown and hidden as a screen; the grid and the livery row are its children.
  GameObject* root = nullptr;
  GameObject* grid = nullptr;
  engine::Transform* liveries = nullptr;
  // Position in the screen stack, or -1 while the list is not registered, which makes Opener show
  // the root itself.
  int index = -1;
};

// Builds an empty, hidden list screen and registers it with the home menu's stack. The caller
// fills the grid afterwards, and must accept an index of -1 when no stack was found.
ListScreen MakeListScreen(GameObject* canvas, const std::string& name, const std::string& title,
                          const std::string& gridName) {
  ListScreen s;
  s.root = ui::MakeRect(name, canvas, {.stretch = true});
  ui::MakeLabel("LiveriesHeading", s.root, {.anchor = ui::kTop, .pos = {0, -180}, .size = {1200, 50}},
                {.text = "Your store liveries", .fontSize = 30});
  // The row is centred 270 below the top and 120 high, so it ends at 330, just above the grid that
  // starts at 340.
  s.liveries = ui::MakeRect("Liveries", s.root, {.anchor = ui::kTop, .pos = {0, -270}, .size = {1800, 120}})->transform();
  s.grid = ui::MakeRect(gridName, s.root, {.anchor = ui::kTop, .pivot = ui::kTop, .pos = {0, -340}, .size = {1860, 700}});
  s.root->SetActive(false);
  s.index = AddHomeScreen(s.root, title);
  if (s.index < 0) {
    // While the scene is being built its objects are not found by type yet; the home menu's
    // stack is found by its path instead.
    engine::Transform* holder = canvas->transform()->Find("HomeMenu");
    if (BackButton* stack = holder ? holder->gameObject()->GetComponent<BackButton>() : nullptr) {
      KVScreen entry;
      entry.screen = s.root;
      entry.displayName = title;
      // The size before the push is the position the entry is about to take. With three screens
      // present the entry gets index 3, and size - 1 after the push gives the same 3 for s.index.
      entry.index = static_cast<int>(stack->screens.size());
      stack->screens.push_back(std::move(entry));
      s.index = static_cast<int>(stack->screens.size()) - 1;
    }
  }
  return s;
}

// The picker lays its buttons out in a row, newest first.
class LiveryRow : public engine::Component {
 public:
  // Waits for the late step so that buttons added during the frame's updates are counted in the
  // same frame. The child count is the trigger, so a frame without a change costs one comparison.
  void LateUpdate() override {
    const auto& children = transform()->children();
    if (children.size() == laidOut_) return;
    laidOut_ = children.size();
    // Places run -780, -500, -220 and so on: a button is 260 wide, so a step of 280 leaves a gap
    // of 20. A child without a rect still uses up its step.
    float x = -780;
    for (engine::Transform* child : children) {
      if (auto* rect = ui::RectOf(child->gameObject())) rect->SetAnchoredPosition({x, 0});
      x += 280;
    }
  }

 private:
  // Child count at the last layout. Starting at 0 means an empty row needs no work and the first
  // button triggers a layout.
  std::size_t laidOut_ = 0;
};

// Makes a button and a view model for each non-null entry. The model carries the button, the
// badge, the picture and the name, which is all the view gets to tie a catalogue entry to its
// widgets.
void BuildLocomotiveList(ListScreen& s, const std::vector<LocomotiveUiModelPtr>& entries) {
  auto* view = s.grid->AddComponent<LocomotiveView>();
  // Counts placed buttons, not entries, so a null entry leaves no hole: with the second of three
  // entries null, the others take cells 0 and 1.
  int i = 0;
  for (const auto& entry : entries) {
    if (!entry) continue;
    GameObject* lock = nullptr;
    const std::string name = ToString(entry->locomotiveName);
    engine::Button* button = EntryButton(s.grid, i++, name, entry->amount, entry->isFree, &lock);
    auto model = std::make_shared<LocomotiveViewModel>();
    model->locomotiveBtn = button;
    model->lockIcon = lock;
    model->locomotiveSprite = PictureOf(entry->localTexture);
    model->locomotiveName = entry->locomotiveName;
    view->locomotiveViewModel.push_back(model);
  }
}

// The coach counterpart of BuildLocomotiveList, with the same numbering and the same handling of
// null entries; a change to one usually belongs in both.
void BuildCoachList(ListScreen& s, const std::vector<CoachUiModelPtr>& entries) {
  auto* view = s.grid->AddComponent<CoachView>();
  int i = 0;
  for (const auto& entry : entries) {
    if (!entry) continue;
    GameObject* lock = nullptr;
    const std::string name = ToString(entry->coachName);
    engine::Button* button = EntryButton(s.grid, i++, name, entry->amount, entry->isFree, &lock);
    auto model = std::make_shared<CoachViewModel>();
    model->coachBtn = button;
    model->lockIcon = lock;
    model->coachSprite = PictureOf(entry->localTexture);
    model->coachName = entry->coachName;
    view->coachViewModels.push_back(model);
  }
}

// The weather panel over the selection screen: one button per shipped preset, its caption the
// label WeatherUi recolours.
void BuildWeather(GameObject* screen, WeatherUi* weather) {
  ui::MakeLabel("WeatherHeading", screen, {.anchor = ui::kBottomLeft, .pos = {260, 330}, .size = {360, 50}},
                {.text = "Weather", .fontSize = 30});
  weather->selectedWeatherTxt =
      ui::MakeLabel("SelectedWeather", screen, {.anchor = ui::kBottomLeft, .pos = {260, 280}, .size = {360, 50}},
                    {.text = "Clear", .fontSize = 34});
  ui::MakeButton("WeatherButton", screen, {.anchor = ui::kBottomLeft, .pos = {260, 200}, .size = {360, 100}},
                 {.caption = "WEATHER", .color = kChoice, .fontSize = 34,
                  .onClick = [ref = Ref<WeatherUi>(weather)] {
                    if (ref) ref->ToggleWeatherSelectionPannel(true);
                  }});

  // The backdrop stretches over the whole screen and is the parent of the frame and the weather
  // buttons, so one object shows or hides the lot.
  engine::Image* backdrop = ui::MakeImage("WeatherPanel", screen, {.stretch = true}, {.color = {0, 0, 0, 0.6f}});
  GameObject* panel = backdrop->gameObject();
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  // The group starts fully transparent and its object is switched off at the end, so both start
  // out as closed.
  group->alpha = 0;
  weather->weatherSelection = group;
  ui::MakeImage("Frame", panel, {.size = {1200, 420}}, {.color = kPanel});
  const std::vector<std::string> names = WeatherPresetNames();
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    std::string error;
    std::shared_ptr<WeatherPreset> preset = LoadShippedWeatherPreset(names[i], &error);
    // A preset that fails to load is logged and skipped before a button exists for it, so the
    // others stay usable.
    if (!preset) {
      engine::Debug::LogError("[SelectionScreen] Weather preset left out: " + error);
      continue;
    }
    // The slot is counted from the presets loaded so far, not from i. If the second name fails,
    // the third takes slot 1, and the slot still matches its position in both weatherPresets and
    // weathers.
    const int slot = static_cast<int>(weather->weatherPresets.size());
    // Three columns at -380, 0 and 380 in two rows: slot 4 lands at (0, -90). The layout has six
    // places; slot 6 would fall on slot 3.
    const float x = (slot % 3 - 1) * 380.0f;
    const float y = slot < 3 ? 90.0f : -90.0f;
    engine::Button* button = ui::MakeButton(
        names[i], panel, {.pos = {x, y}, .size = {340, 140}},
        {.caption = names[i], .color = kCard, .fontSize = 36, .onClick = [ref = Ref<WeatherUi>(weather), slot] {
           if (ref) ref->SelectWeather(slot);
         }});
    // Both lists grow by one in the same pass, after slot was taken from the size. The button
    // passes that slot to SelectWeather, so the two must keep the same length and order.
    weather->weatherPresets.push_back(preset);
    weather->weathers.emplace_back(ui::CaptionOf(button));
  }
  weather->enableColor = {0.98f, 0.62f, 0.12f, 1};
  weather->disableColor = Color::white();
  // Marks the first weather as chosen, in line with the preset selected at scene start. The check
  // covers an empty list and a button without a caption.
  if (!weather->weathers.empty() && weather->weathers.front()) weather->weathers.front()->color = weather->enableColor;
  panel->SetActive(false);
}

}  // namespace

void BuildSelectionScreen(GameObject* canvas) {
  // Prefers the home menu's container; the stretched replacement lets the screen be built in a
  // scene without that menu.
  engine::Transform* container = canvas->transform()->Find("CustomMode/CustomModeScreen");
  GameObject* screen = container ? container->gameObject()
                                 : ui::MakeRect("CustomModeScreen", canvas, {.stretch = true});

  // The controller, the picker and the weather picker sit on an object that stays active for
  // the whole visit: the controller's service subscriptions are made once and dropped when it
  // is disabled, and the weather's first preset is chosen when the scene starts.
  GameObject* host = ui::MakeRect("CustomModeSelection", canvas, {.size = {0, 0}});
  auto* controller = host->AddComponent<CustomModeSelectionController>();
  auto* picker = host->AddComponent<DlcLoader>();
  auto* weather = host->AddComponent<WeatherUi>();
  controller->goBack.AddPersistentListener(GoBackOneScreen);
  picker->goBack.AddPersistentListener(GoBackOneScreen);
  // The route is read when the controller asks for it, not when the screen is built, so a later
  // choice counts. Without a RouteSelection the answer is an empty name.
  controller->chosenRoute = [] {
    RouteSelection* routes = RouteSelection::Instance.get();
    return routes ? routes->routeName : std::string();
  };

  // --- The selection screen ---
  ui::MakeLabel("Heading", screen, {.anchor = ui::kTop, .pos = {0, -200}, .size = {1200, 80}},
                {.text = "Choose your train", .fontSize = 50});
  controller->_locomotiveImage =
      ui::MakeImage("LocomotiveImage", screen, {.pos = {-420, 60}, .size = {640, 300}}, {.color = kPicture});
  controller->_coachImage =
      ui::MakeImage("CoachImage", screen, {.pos = {420, 60}, .size = {640, 300}}, {.color = kPicture});
  controller->_dlcSelectedBanner = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4, engine::Color32{250, 160, 30, 255}));

  // --- The two lists, each a screen of the stack ---
  std::vector<LocomotiveUiModelPtr> locomotives =
      LocomotiveDB::instance ? LocomotiveDB::instance->LocomotiveUiModel() : selection::BuiltInLocomotives();
  // As with the locomotives, the database's list is used when an instance exists at build time,
  // else the built-in catalogue.
  std::vector<CoachUiModelPtr> coaches =
      CoachDB::instance ? CoachDB::instance->CoachUiModel() : selection::BuiltInCoaches();
  // The lists are made before the buttons that open them, because Opener copies the index and the
  // root when it is called.
  ListScreen locoList = MakeListScreen(canvas, "LocomotiveList", "Locomotives", "Locomotives");
  BuildLocomotiveList(locoList, locomotives);
  ListScreen coachList = MakeListScreen(canvas, "CoachList", "Coaches", "Coaches");
  BuildCoachList(coachList, coaches);
  // LiveryRow sits on the very objects given to the picker as parents below, since it lays out its
  // own children.
  locoList.liveries->gameObject()->AddComponent<LiveryRow>();
  coachList.liveries->gameObject()->AddComponent<LiveryRow>();
  picker->buttonTemplate = engine::Prefab("DlcLiveryButton", BuildLiveryButton);
  picker->locomotiveParent = locoList.liveries;
  picker->coachParent = coachList.liveries;
  picker->error = std::make_shared<engine::Texture2D>(4, 4, engine::Color32{120, 40, 40, 255});

  ui::MakeButton("LocomotiveButton", screen, {.pos = {-420, -150}, .size = {420, 100}},
                 {.caption = "LOCOMOTIVE", .color = kChoice, .fontSize = 36,
                  .onClick = Opener(locoList.index, locoList.root)});
  ui::MakeButton("CoachButton", screen, {.pos = {420, -150}, .size = {420, 100}},
                 {.caption = "COACHES", .color = kChoice, .fontSize = 36,
                  .onClick = Opener(coachList.index, coachList.root)});
  ui::MakeButton("NightLampsButton", screen, {.anchor = ui::kBottomRight, .pos = {-260, 200}, .size = {360, 100}},
                 {.caption = "NIGHT LAMPS", .color = kChoice, .fontSize = 32,
                  .onClick = [ref = Ref<WeatherUi>(weather)] {
                    if (ref) ref->EnableLight();
                  }});
  ui::MakeButton("PlayButton", screen, {.anchor = ui::kBottom, .pos = {0, 150}, .size = {460, 130}},
                 {.caption = "PLAY", .color = kPrimary, .fontSize = 52,
                  .onClick = [ref = Ref<CustomModeSelectionController>(controller)] {
                    if (ref) ref->PlayGame();
                  }});
  // Last, so the open panel lies over every control of the screen.
  BuildWeather(screen, weather);
}

}  // namespace game
