/*
 * Assembles the camera menu in a fixed order: the four camera objects first, then the controller
 * with one entry per row of a table, then the on-screen buttons. The table is the shared key,
 * since a row's position is its entry's index in the controller and the number its button passes
 * to SwitchCamera. Several entries share the master camera object, so an entry stands for a view
 * and not for a separate camera. The cameras other than the orbit one are left switched off, which
 * matches the orbit button starting out highlighted.
 */
#include "game/scenes/routes/CustomCameraStep.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/CameraSwithc.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/TouchCameraController.h"
#include "game/scenes/routes/RouteBuilder.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"

using namespace engine;

namespace game::routes {

namespace {

// The flags are copied unchanged into the controller's entry; the caption serves both as button
// text and as the entry's camera name.
struct EntryData {
  CameraType type;
  const char* button;  // object name under "CameraList"
  const char* caption;
  bool master, canChangePos, canTouch;
};
// The missions count these: shunting allows {0, 1, 3, 4, 5, 6, 7} and cuts to 8.
const EntryData kEntries[] = {
    {CameraType::ORBIT, "Orbit", "Orbit", false, true, false},
    {CameraType::CABIN, "Cabin", "Cabin", true, false, true},
    {CameraType::DRIVE, "Driver", "Driver", true, false, true},
    {CameraType::DOORVIEW, "DoorLeft", "Door Left", true, false, true},
    {CameraType::DOORVIEWRIGHT, "DoorRight", "Door Right", true, false, true},
    {CameraType::REVERSE, "Rear", "Rear", true, false, true},
    {CameraType::DYNAMICCAMERA, "Cinematic", "Cinematic", false, false, false},
    {CameraType::FRONT, "Front", "Front", true, false, false},
    {CameraType::STATIONVIEW, "Station", "Station", false, false, false},
    {CameraType::SIDEVIEW, "Side", "Side", true, false, true},
};

const Color kButtonColour{0.15f, 0.15f, 0.18f, 0.85f};
constexpr float kCaptionSize = 26;

// Reuses the given object or makes one under the name, and leaves it with the MainCamera tag and a
// camera either way. The far plane of 3000 is set just on a camera added here; one already on the
// object or its children keeps its own.
GameObject* CameraObject(GameObject* given, const std::string& name) {
  GameObject* go = given ? given : GameObject::Create(name);
  go->tag = "MainCamera";
  if (!go->GetComponentInChildren<Camera>(true)) go->AddComponent<Camera>()->farClipPlane = 3000.0f;
  return go;
}

orbit_camera::SmoothOrbitCam* OrbitCamera(CustomCameraSwitcher& out, GameObject* given) {
  out.orbitCamera = CameraObject(given, "Orbit Camera");
  if (auto* orbit = out.orbitCamera->GetComponent<orbit_camera::SmoothOrbitCam>()) return orbit;
  auto* orbit = out.orbitCamera->AddComponent<orbit_camera::SmoothOrbitCam>();
  // Drags that start on a control are the control's.
  orbit->isOverUi = [](Vector2 p) { return FindObjectOfType<EventSystem>() && EventSystem::TopmostAt(p); };
  return orbit;
}

TouchCameraController* MasterCamera(CustomCameraSwitcher& out, GameObject* given) {
  out.masterCamera = CameraObject(given, "Master Camera");
  auto* touch = out.masterCamera->GetComponent<TouchCameraController>();
  if (!touch) touch = out.masterCamera->AddComponent<TouchCameraController>();
  out.masterCamera->SetActive(false);
  return touch;
}

// The layers are set on a newly added component; one that came with the given object keeps its
// own.
void DynamicCameraObject(CustomCameraSwitcher& out, GameObject* given) {
  out.dynamicCamera = CameraObject(given, "Dynamic Camera");
  if (!out.dynamicCamera->GetComponent<::DynamicCamera::DynamicCamera>()) {
    auto* dynamic = out.dynamicCamera->AddComponent<::DynamicCamera::DynamicCamera>();
    dynamic->_nodeLayer = kCameraNodeLayer;
    dynamic->_environmentLayer = kEnvironmentLayer;
  }
  out.dynamicCamera->SetActive(false);
}

// High over the view point and a little behind it, looking down at it.
void StationCamera(CustomCameraSwitcher& out, Transform* view) {
  // Made afresh, as the setup has no slot for one. A view point at (100, 0, 200) puts the camera
  // at (60, 25, 140); with no view it looks at the world origin.
  out.stationCamera = CameraObject(nullptr, "Station Camera");
  Vector3 at = view ? view->position() : Vector3::zero();
  out.stationCamera->transform()->SetPosition(at + Vector3{-40, 25, -60});
  out.stationCamera->transform()->LookAt(at);
  out.stationCamera->SetActive(false);
}

Button* MenuButton(const char* name, GameObject* parent, ui::Layout layout, const char* caption) {
  return ui::MakeButton(name, parent, layout, {.caption = caption, .color = kButtonColour, .fontSize = kCaptionSize});
}

// Needs the controller's cameras filled first, as it makes one button per entry and reads the
// caption from the same row of the table.
void BuildMenu(CameraController* controller, CameraSwithc* switcher, GameObject* canvas) {
  GameObject* menu = ui::MakeRect("CameraSwitcher", canvas, {.stretch = true});
  Button* open = MenuButton("CameraListButton", menu, {.anchor = ui::kTopLeft, .pos = {110, -70}, .size = {180, 90}},
                            "Camera");
  open->onClick.AddPersistentListener(ui::Call(controller, &CameraController::EnableCameraList));
  controller->cameraName = ui::MakeLabel("CameraName", menu,
                                         {.anchor = ui::kTopLeft, .pos = {110, -140}, .size = {200, 40}},
                                         {.text = kEntries[0].caption, .fontSize = 24});

  // A zero-sized rectangle in the corner gives the buttons the same origin as the rest of the
  // menu, while letting the whole list be shown or hidden as one object.
  GameObject* list = ui::MakeRect("CameraList", menu, {.anchor = ui::kTopLeft, .size = {0, 0}});
  Ref<CameraController> ref = controller;
  for (size_t i = 0; i < controller->cameras.size(); ++i) {
    // Five buttons to a column, filled downwards. Entry 7 falls in column 1, row 2, at (310,
    // -340).
    Vector2 at{110.0f + 200.0f * static_cast<float>(i / 5), -200.0f - 70.0f * static_cast<float>(i % 5)};
    Button* b = MenuButton(kEntries[i].button, list, {.anchor = ui::kTopLeft, .pos = at, .size = {180, 60}},
                           kEntries[i].caption);
    // The index is captured by value because the loop variable is gone by the time of a press.
    b->onClick.AddPersistentListener([ref, index = static_cast<int>(i)] {
      if (ref) ref->SwitchCamera(index);
    });
    controller->cameras[i].cameraChange = b;
  }
  // The start view is the orbit camera, entry 0.
  if (auto* image = controller->cameras[0].cameraChange->GetComponent<Image>())
    image->color = CameraController::kSelectedColor;
  for (size_t i = 1; i < controller->cameras.size(); ++i)
    if (auto* image = controller->cameras[i].cameraChange->GetComponent<Image>())
      image->color = CameraController::kIdleColor;
  controller->cameraList = list;
  list->SetActive(false);

  // The same two buttons go to both the switcher and the controller.
  switcher->back = MenuButton("Previous", menu, {.anchor = ui::kBottom, .pos = {-340, 70}, .size = {170, 80}}, "<");
  switcher->forward = MenuButton("Next", menu, {.anchor = ui::kBottom, .pos = {340, 70}, .size = {170, 80}}, ">");
  controller->previous = switcher->back;
  controller->next = switcher->forward;
  controller->dynamicCameraSwitch =
      MenuButton("NextShot", menu, {.anchor = ui::kBottom, .pos = {0, 190}, .size = {220, 80}}, "Next Shot");
  controller->dynamicCameraSwitch->gameObject()->SetActive(false);
}

}  // namespace

CustomCameraSwitcher BuildCustomCameraSwitcher(const CustomCameraSetup& setup) {
  CustomCameraSwitcher out;
  auto* orbit = OrbitCamera(out, setup.orbitCamera);
  auto* touch = MasterCamera(out, setup.masterCamera);
  DynamicCameraObject(out, setup.dynamicCamera);
  StationCamera(out, setup.stationView);

  GameObject* go = GameObject::Create("CameraSwitcher");
  out.controller = go->AddComponent<CameraController>();
  out.switcher = go->AddComponent<CameraSwithc>();
  out.controller->touchCameraController = touch;
  out.switcher->controller = out.controller;
  out.switcher->mycamera = orbit;
  // Pushed in table order, which the button indices in BuildMenu rely on.
  for (const EntryData& e : kEntries) {
    Cameras entry;
    entry.cameraName = e.caption;
    entry.masterCamer = e.master;
    entry.canChangePos = e.canChangePos;
    entry.canTouch = e.canTouch;
    entry.cameraType = e.type;
    // The default case covers the seven master rows. A new row with a camera of its own needs a
    // case here, or it would get the master camera.
    switch (e.type) {
      case CameraType::ORBIT: entry.camera = out.orbitCamera; break;
      case CameraType::DYNAMICCAMERA: entry.camera = out.dynamicCamera; break;
      case CameraType::STATIONVIEW: entry.camera = out.stationCamera; break;
      default: entry.camera = out.masterCamera; break;
    }
    out.controller->cameras.push_back(entry);
  }
  // Without a canvas the cameras and entries are still complete, but the button fields are not
  // filled here.
  if (setup.canvas) BuildMenu(out.controller, out.switcher, setup.canvas);
  return out;
}

}  // namespace game::routes
