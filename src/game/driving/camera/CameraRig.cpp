/*
 * Builds a driving scene's cameras and view menu in code. BuildCameraRig makes the orbit, master
 * and trackside cameras, hands them to a CameraManager and, when given a canvas, adds the fade
 * layer and the buttons that pick a view. Order matters: the manager takes pointers to cameras
 * made before it, and the fade is attached to the trackside camera. The orbit camera is the start
 * view, so the other two are switched off here. The returned CameraRig collects the main objects
 * made along the way.
 */
#include "game/driving/camera/CameraRig.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/driving/camera/CameraManager.h"
#include "game/driving/camera/CameraView.h"
#include "game/driving/camera/DynamicCamera.h"
#include "game/driving/camera/DynamicCameraNode.h"
#include "game/driving/camera/TouchCameraController.h"
#include "game/driving/camera/TrackCameraNodes.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"

using namespace engine;
using kestovarstudio::Trains::Camera::CameraType;

namespace game::driving {

namespace {

GameObject* CameraObject(const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->tag = "MainCamera";
  go->AddComponent<Camera>()->farClipPlane = 3000.0f;
  return go;
}

struct ViewEntry {
  CameraType type;
  const char* object;
  const char* caption;
};
// The order here is the order of the buttons on screen, five to a column.
const ViewEntry kViews[] = {
    {CameraType::ORBIT, "OrbitView", "Orbit"},          {CameraType::CABIN, "CabinView", "Cabin"},
    {CameraType::DRIVER, "DriverView", "Driver"},       {CameraType::DOORVIEW_LEFT, "DoorLeftView", "Door Left"},
    {CameraType::DOORVIEW_RIGHT, "DoorRightView", "Door Right"}, {CameraType::FRONT, "FrontView", "Front"},
    {CameraType::REAR, "RearView", "Rear"},             {CameraType::SIDE, "SideView", "Side"},
    {CameraType::DYNAMIC_CAMERA, "CinematicView", "Cinematic"},
};

// Several views share one camera: cabin, driver, doors, front, rear and side all map to Master. A
// new CameraType falls there too unless it gets its own case.
CameraModelType ModelTypeOf(CameraType t) {
  switch (t) {
    case CameraType::ORBIT: return CameraModelType::Orbit;
    case CameraType::DYNAMIC_CAMERA: return CameraModelType::Dynamic;
    case CameraType::PANTOGRAPH: return CameraModelType::None;
    default: return CameraModelType::Master;
  }
}

// The start view: the given camera, or a new one, circling the train.
orbit_camera::SmoothOrbitCam* BuildOrbitCamera(CameraRig& rig, GameObject* given) {
  rig.orbitCamera = given ? given : CameraObject("Orbit Camera");
  rig.orbitCamera->tag = "MainCamera";
  // A given object that already has a Camera keeps its own far plane; only one added here gets
  // 3000.
  if (!rig.orbitCamera->GetComponent<Camera>()) rig.orbitCamera->AddComponent<Camera>()->farClipPlane = 3000.0f;
  auto* orbit = rig.orbitCamera->AddComponent<orbit_camera::SmoothOrbitCam>();
  // Drags that start on a control (the throttle, a button) are the control's.
  orbit->isOverUi = [](Vector2 p) { return FindObjectOfType<EventSystem>() && EventSystem::TopmostAt(p); };
  return orbit;
}

::DynamicCamera::DynamicCamera* BuildDynamicCamera(CameraRig& rig, const CameraRigSetup& setup) {
  rig.dynamicCamera = CameraObject("Dynamic Camera");
  auto* dynamic = rig.dynamicCamera->AddComponent<::DynamicCamera::DynamicCamera>();
  dynamic->_nodeLayer = setup.nodeLayer;
  dynamic->_environmentLayer = setup.environmentLayer;
  rig.dynamicCamera->SetActive(false);
  return dynamic;
}

// Fills the manager's camera table and turns the scene's nodes into camera positions.
// rig.masterCamera must exist by now, since it is dereferenced without a check.
void BuildManager(CameraRig& rig, const CameraRigSetup& setup, orbit_camera::SmoothOrbitCam* orbit,
                  ::DynamicCamera::DynamicCamera* dynamic) {
  GameObject* managerGo = GameObject::Create("CameraManager");
  rig.manager = managerGo->AddComponent<CameraManager>();
  rig.manager->_cameraDB.orbitCam = orbit;
  rig.manager->_cameraDB.masterCam = rig.masterCamera->GetComponent<Camera>();
  rig.manager->_cameraDB.dynamicCam = dynamic;

  auto* nodes = managerGo->AddComponent<::DynamicCamera::TrackCameraNodes>();
  for (const CameraNodeSetup& n : setup.nodes) {
    if (!n.node) continue;
    auto* node = n.node->AddComponent<::DynamicCamera::DynamicCameraNode>();
    node->_fov = n.fov;
    node->_lookAtTarget = n.lookAtTarget;
    node->_fixed = n.fixed;
    // Every node present gets its component, but only the fixed ones go into this list.
    if (n.fixed) nodes->fixedNodes.emplace_back(node);
  }
}

// Behind every other control: it only ever darkens the view.
void BuildCinematicFade(GameObject* canvas, ::DynamicCamera::DynamicCamera* dynamic) {
  Image* black = ui::MakeImage("CinematicFade", canvas, {.stretch = true},
                               {.color = Color::black(), .raycastTarget = false});
  GameObject* fade = black->gameObject();
  fade->transform()->SetAsFirstSibling();
  auto* group = fade->AddComponent<CanvasGroup>();
  // Starts fully transparent. With raycasts off as well, touches pass through to the controls even
  // while the screen is dark.
  group->alpha = 0;
  group->blocksRaycasts = false;
  group->interactable = false;
  dynamic->blackBg = group;
}

const Color kButtonColour{0.15f, 0.15f, 0.18f, 0.85f};
constexpr float kCaptionSize = 26;

// The view buttons in two columns under the menu button, clear of the controls at the bottom
// left; the "CameraMenu" button opens and closes them.
void BuildViewDropdown(GameObject* menu, CameraView* view, Button* toggle) {
  GameObject* dropdown = ui::MakeRect("CameraViews", menu, {.anchor = ui::kTopLeft, .size = {0, 0}});
  int i = 0;
  for (const ViewEntry& v : kViews) {
    // Integer division picks the column and the remainder the row: entry 6, Rear, gets column 1
    // and row 1, so x = 110 + 200 = 310 and y = -200 - 70 = -270. The step of 70 leaves a gap of
    // 10 between buttons 60 high.
    Vector2 at{110.0f + 200.0f * static_cast<float>(i / 5), -200.0f - 70.0f * static_cast<float>(i % 5)};
    Button* b = ui::MakeButton(v.object, dropdown, {.anchor = ui::kTopLeft, .pos = at, .size = {180, 60}},
                               {.caption = v.caption, .color = view->defaultColor, .fontSize = kCaptionSize});
    // The model carries both the exact view and the kind of camera that serves it, so Front and
    // Rear stay distinct though both are Master.
    view->viewModels.push_back({v.caption, b, v.type, ModelTypeOf(v.type)});
    ++i;
  }
  view->cameraDropdown = dropdown;
  // The list starts closed. The toggle button is a child of the menu and not of the list, so it
  // stays visible to open it.
  dropdown->SetActive(false);
  toggle->onClick.AddPersistentListener(ui::Call(view, &CameraView::ToggleDropDown));
}

CameraView* BuildCameraMenu(GameObject* canvas) {
  GameObject* menu = ui::MakeRect("Camera", canvas, {.stretch = true});
  auto* view = menu->AddComponent<CameraView>();
  view->defaultColor = kButtonColour;
  view->SelectedColor = {0.85f, 0.55f, 0.1f, 1};

  Button* toggle = ui::MakeButton("CameraMenu", menu, {.anchor = ui::kTopLeft, .pos = {110, -70}, .size = {180, 90}},
                                  {.caption = "Camera", .color = kButtonColour, .fontSize = kCaptionSize});
  // Under the menu button: the HUD strip takes the top of the screen beside it.
  view->displayCameraName =
      ui::MakeLabel("CameraName", menu, {.anchor = ui::kTopLeft, .pos = {110, -140}, .size = {200, 40}},
                    {.text = "Orbit", .fontSize = 24});
  BuildViewDropdown(menu, view, toggle);

  auto shotButton = [menu](const char* name, Vector2 pos, Vector2 size, const char* caption) {
    return ui::MakeButton(name, menu, {.anchor = ui::kBottom, .pos = pos, .size = size},
                          {.caption = caption, .color = kButtonColour, .fontSize = kCaptionSize});
  };
  view->back = shotButton("OrbitBack", {-340, 70}, {170, 80}, "<");
  view->forward = shotButton("OrbitForward", {340, 70}, {170, 80}, ">");
  view->switchDynamicNode = shotButton("NextShot", {0, 190}, {220, 80}, "Next Shot");
  // Hidden at first because the start view is the orbit camera, whose two stepping buttons stay
  // shown.
  view->switchDynamicNode->gameObject()->SetActive(false);
  return view;
}

}  // namespace

CameraRig BuildCameraRig(const CameraRigSetup& setup) {
  CameraRig rig;
  auto* orbit = BuildOrbitCamera(rig, setup.orbitCamera);

  rig.masterCamera = CameraObject("Master Camera");
  rig.masterCamera->AddComponent<TouchCameraController>();
  rig.masterCamera->SetActive(false);

  auto* dynamic = BuildDynamicCamera(rig, setup);
  BuildManager(rig, setup, orbit, dynamic);
  // Without a canvas the rig still has its cameras and manager, but rig.view is not set and the
  // trackside camera gets no fade layer.
  if (!setup.canvas) return rig;
  BuildCinematicFade(setup.canvas, dynamic);
  rig.view = BuildCameraMenu(setup.canvas);
  return rig;
}

}  // namespace game::driving
