/*
 * Builds the store's object tree in code and hands the pieces to one GameStoreUi component, which
 * the home and Back buttons call into. BuildStoreScene makes the canvas and that component first,
 * because the screen builders bind button actions to it and fill in its fields as they go. The
 * three screens share one area under the top bar and start with Home active, while the catalogue
 * tabs are inactive objects outside the canvas. BuildStoreCard is passed along as a prefab
 * builder, so the card list starts empty.
 */
#include "game/scenes/store/StoreScene.h"

#include <initializer_list>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/store/CardGrid.h"
#include "game/flow/store/DLCComponent.h"
#include "game/flow/store/GameStoreUi.h"

using namespace engine;

namespace game {

namespace {

const Color kBackdrop{0.06f, 0.07f, 0.09f, 1};
const Color kPanel{0.12f, 0.14f, 0.18f, 1};
const Color kCard{0.16f, 0.19f, 0.24f, 1};
const Color kPrimary{0.15f, 0.55f, 0.95f, 1};
const Color kSecondary{0.35f, 0.38f, 0.42f, 1};
const Color kMuted{0.7f, 0.74f, 0.8f, 1};

// Labels that show the server's words: a title such as "<b>Horn" is shown as written rather
// than styling the screen.
void ShowAsWritten(std::initializer_list<Text*> labels) {
  // A null entry is skipped, so callers can pass what a Ref's get returns without testing it.
  for (Text* label : labels)
    if (label) label->richText = false;
}

// A screen of the store: fills the area below the top bar, faded by its canvas group.
CanvasGroup* MakeScreen(const std::string& name, GameObject* canvas, bool shown) {
  // Measured from its middle, the rect runs from 360 above the canvas centre to 540 below it. On a
  // canvas 1080 high that reaches the bottom edge and leaves 180 at the top, 30 more than the
  // bar's 150.
  GameObject* screen = ui::MakeRect(name, canvas, {.anchor = {0.5f, 0.5f}, .pos = {0, -90}, .size = {1920, 900}});
  auto* group = screen->AddComponent<CanvasGroup>();
  // Alpha and the active flag start in agreement, so showing a hidden screen later takes both:
  // activating the object and raising its alpha.
  group->alpha = shown ? 1 : 0;
  screen->SetActive(shown);
  return group;
}

// Makes one catalogue tab on a child object of its own. It is switched off through the object, not
// the component, so opening a tab means activating its GameObject.
template <class Tab>
Ref<Tab> MakeTab(const std::string& name, GameObject* stores) {
  GameObject* go = GameObject::Create(name, stores->transform());
  auto* tab = go->AddComponent<Tab>();
  go->SetActive(false);
  return tab;
}

// Makes one button per table row. A further catalogue needs a row here, a method on GameStoreUi to
// open it and a tab in BuildStoreScene.
void BuildHomeScreen(GameObject* canvas, GameStoreUi* store) {
  CanvasGroup* home = MakeScreen("Home", canvas, true);
  store->homeUi = home;
  struct Entry {
    const char* name;
    const char* caption;
    void (GameStoreUi::*open)();
  };
  const Entry entries[] = {
      {"AnnouncementButton", "Station Announcement", &GameStoreUi::OpenStationAnnouncementStore},
      {"HornButton", "Horn", &GameStoreUi::OpenHornStore},
      {"LocomotiveButton", "Locomotive DLC", &GameStoreUi::OpenLocomotiveStore},
      {"CoachButton", "Coach DLC", &GameStoreUi::OpenCoachStore},
      {"TrackSoundButton", "TrackSound DLC", &GameStoreUi::OpenTrackSound},
  };
  // Buttons 120 high at steps of 150 leave gaps of 30. The five centres land at 300, 150, 0, -150
  // and -300, even about the middle; a sixth at -450 would hang over the screen's lower edge,
  // which is at -450 too.
  float y = 300;
  for (const Entry& e : entries) {
    ui::MakeButton(e.name, home->gameObject(), {.pos = {0, y}, .size = {760, 120}},
                   {.caption = e.caption, .color = kPanel, .fontSize = 42, .onClick = ui::Call(store, e.open)});
    y -= 150;
  }
}

// Makes the screen the catalogues share. The store gets `dlcData` for the whole scrolling area and
// `parent` for the transform that the cards go under.
void BuildSelectionScreen(GameObject* canvas, GameStoreUi* store) {
  CanvasGroup* selection = MakeScreen("Selection", canvas, false);
  store->selectionUi = selection;
  // The cards scroll under the screen's area, dragged or by the mouse wheel; an invisible
  // backdrop lets a drag start between cards too.
  GameObject* data = ui::MakeImage("DlcData", selection->gameObject(), {.stretch = true}, {.color = {0, 0, 0, 0}})
                         ->gameObject();
  GameObject* cards = ui::MakeRect("Cards", data, {.stretch = true});
  auto* cardsRect = static_cast<RectTransform*>(cards->transform());
  // Changes the rect from full stretch to a strip along the top edge: full width, no height of its
  // own, pivot at the top centre. Height that CardGrid adds then grows downward and the first row
  // stays at the top. The position is set last because it is measured from the anchors and pivot.
  cardsRect->SetAnchors({0, 1}, {1, 1});
  cardsRect->SetPivot({0.5f, 1});
  cardsRect->SetSizeDelta({0, 0});
  cardsRect->SetAnchoredPosition({0, 0});
  cards->AddComponent<CardGrid>()->fitHeight = true;
  // The scroll view sits on the backdrop, which receives the drags, and moves just the card rect
  // inside it.
  auto* scroll = data->AddComponent<ScrollRect>();
  scroll->content = cardsRect;
  scroll->horizontal = false;
  store->dlcData = data;
  store->parent = cards->transform();

  // A child of the screen rather than of `data`, so the card list can be hidden while the error
  // shows.
  GameObject* error =
      ui::MakeImage("ErrorScreen", selection->gameObject(), {.size = {1200, 420}}, {.color = kPanel})->gameObject();
  ui::MakeLabel("Heading", error, {.pos = {0, 90}, .size = {1100, 90}},
                {.text = "The store could not be loaded", .fontSize = 50});
  ui::MakeLabel("Message", error, {.pos = {0, -50}, .size = {1100, 140}},
                {.text = "Check your internet connection, go back and try again.", .fontSize = 36, .color = kMuted});
  error->SetActive(false);
  store->errorScreen = error;
}

void BuildDownloadScreen(GameObject* canvas, GameStoreUi* store) {
  CanvasGroup* download = MakeScreen("Download", canvas, false);
  store->bundleDownloadUi = download;
  GameObject* screen = download->gameObject();
  // This has to be a reference: assigning through it fills the component's own struct, where a
  // copy would be lost on return.
  DownloadDlcScreenUi& parts = store->downloadDlcScreenUi;
  // The icon spans -800 to -160 across the screen and the texts -70 to 830, which leaves 90
  // between the columns.
  parts.icon = ui::MakeRawImage("Icon", screen, {.pos = {-480, 80}, .size = {640, 480}}, {.raycastTarget = false});
  parts.heading = ui::MakeLabel("Heading", screen, {.pos = {380, 260}, .size = {900, 90}},
                                {.fontSize = 54, .alignment = TextAnchor::MiddleLeft});
  parts.description = ui::MakeLabel("Description", screen, {.pos = {380, 80}, .size = {900, 260}},
                                    {.fontSize = 34, .alignment = TextAnchor::UpperLeft});
  parts.details = ui::MakeLabel("Details", screen, {.pos = {380, -100}, .size = {900, 60}},
                                {.fontSize = 30, .color = kMuted, .alignment = TextAnchor::MiddleLeft});
  parts.downloadButton = ui::MakeButton("DownloadButton", screen, {.pos = {380, -260}, .size = {520, 120}},
                                        {.caption = "Download", .color = kPrimary, .fontSize = 42});
  parts.downloadBtnText = ui::CaptionOf(parts.downloadButton.get());
  // The button caption is left out because its words are the game's own.
  ShowAsWritten({parts.heading.get(), parts.description.get(), parts.details.get()});
}

}  // namespace

// The button is the card's root, so the whole 520 by 300 area can be pressed, and DLCComponent
// sits on the same object. It has no parent here; whoever creates a card places it.
GameObject* BuildStoreCard() {
  Button* button = ui::MakeButton("DLCCard", nullptr, {.size = {520, 300}}, {.color = kCard});
  GameObject* root = button->gameObject();
  auto* card = root->AddComponent<DLCComponent>();
  card->storeItem = button;
  // Anchored to the left edge, the icon covers 20 to 240 of the card's width. The heading and
  // description are placed from the centre and cover 250 to 510, and the size label is centred
  // beneath the icon. The icon ignores raycasts so that a press on it reaches the button.
  card->Icon = ui::MakeRawImage("Icon", root, {.anchor = ui::kLeft, .pos = {130, 20}, .size = {220, 220}},
                                {.raycastTarget = false});
  card->Heading = ui::MakeLabel("Heading", root, {.pos = {120, 95}, .size = {260, 80}},
                                {.fontSize = 28, .alignment = TextAnchor::MiddleLeft});
  card->description = ui::MakeLabel("Description", root, {.pos = {120, -15}, .size = {260, 110}},
                                    {.fontSize = 22, .color = kMuted, .alignment = TextAnchor::UpperLeft});
  card->size = ui::MakeLabel("Size", root, {.pos = {-130, -120}, .size = {220, 40}}, {.fontSize = 24, .color = kMuted});
  card->statusText = ui::MakeLabel("Status", root, {.pos = {120, -110}, .size = {260, 50}}, {.fontSize = 28});
  ShowAsWritten({card->Heading.get(), card->description.get(), card->size.get()});
  return root;
}

void BuildStoreScene() {
  GameObject* canvas = ui::MakeCanvas("Canvas");
  ui::MakeImage("Background", canvas, {.stretch = true}, {.color = kBackdrop, .raycastTarget = false});

  // A root object of its own, so deactivating a screen never deactivates the component that
  // switches the screens.
  GameObject* storeObject = GameObject::Create("GameStoreUi");
  auto* store = storeObject->AddComponent<GameStoreUi>();
  store->prefab = Prefab("DLCCard", BuildStoreCard);

  // On the right: the banner the menu shows stays up in the store, at the top-left corner.
  GameObject* top = ui::MakeRect("TopBar", canvas, {.anchor = ui::kTop, .pivot = ui::kTop, .size = {1920, 150}});
  ui::MakeButton("BackButton", top, {.anchor = ui::kRight, .pos = {-110, 0}, .size = {180, 90}},
                 {.caption = "Back", .color = kSecondary, .fontSize = 34, .onClick = ui::Call(store, &GameStoreUi::Back)});
  // With pivot and text on the right, a longer title grows leftward, away from Back: that button
  // covers 20 to 200 from the right edge and the title begins at 230.
  store->backButtonText = ui::MakeLabel("Title", top, {.anchor = ui::kRight, .pivot = ui::kRight, .pos = {-230, 0},
                                                       .size = {700, 90}},
                                        {.text = "DLC Home", .fontSize = 46, .alignment = TextAnchor::MiddleRight});

  BuildHomeScreen(canvas, store);
  BuildSelectionScreen(canvas, store);
  BuildDownloadScreen(canvas, store);

  // The catalogue tabs: each wakes when its button opens it and sleeps again back home.
  GameObject* stores = GameObject::Create("Stores");
  // The tabs hold logic and no rects, so they live outside the canvas and the fading of screens
  // does not touch them.
  store->stationAnnouncement = MakeTab<StationAnnouncement>("StationAnnouncement", stores);
  store->hornStore = MakeTab<HornStoreApi>("HornStoreApi", stores);
  store->locomotiveStore = MakeTab<LocomotiveStore>("LocomotiveStore", stores);
  store->coachStore = MakeTab<CoachStore>("CoachStore", stores);
  store->trackSound = MakeTab<TrackSoundApi>("TrackSoundApi", stores);
}

}  // namespace game
