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

GameObject* Ui(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::CreateWith<RectTransform>(name, parent->transform());
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

Text* Label(GameObject* parent, Vector2 size, const std::string& text, float fontSize) {
  GameObject* go = Ui("Text", parent, {0.5f, 0.5f}, {0, 0}, size);
  auto* label = go->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->raycastTarget = false;
  return label;
}

Button* MakeButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& caption, Color colour) {
  GameObject* go = Ui(name, parent, anchor, pos, size);
  auto* image = go->AddComponent<Image>();
  image->color = colour;
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = image;
  Label(go, size, caption, 26);
  return button;
}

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
const ViewEntry kViews[] = {
    {CameraType::ORBIT, "OrbitView", "Orbit"},          {CameraType::CABIN, "CabinView", "Cabin"},
    {CameraType::DRIVER, "DriverView", "Driver"},       {CameraType::DOORVIEW_LEFT, "DoorLeftView", "Door Left"},
    {CameraType::DOORVIEW_RIGHT, "DoorRightView", "Door Right"}, {CameraType::FRONT, "FrontView", "Front"},
    {CameraType::REAR, "RearView", "Rear"},             {CameraType::SIDE, "SideView", "Side"},
    {CameraType::DYNAMIC_CAMERA, "CinematicView", "Cinematic"},
};

CameraModelType ModelTypeOf(CameraType t) {
  switch (t) {
    case CameraType::ORBIT: return CameraModelType::Orbit;
    case CameraType::DYNAMIC_CAMERA: return CameraModelType::Dynamic;
    case CameraType::PANTOGRAPH: return CameraModelType::None;
    default: return CameraModelType::Master;
  }
}

}  // namespace

CameraRig BuildCameraRig(const CameraRigSetup& setup) {
  CameraRig rig;

  rig.orbitCamera = setup.orbitCamera ? setup.orbitCamera : CameraObject("Orbit Camera");
  rig.orbitCamera->tag = "MainCamera";
  if (!rig.orbitCamera->GetComponent<Camera>()) rig.orbitCamera->AddComponent<Camera>()->farClipPlane = 3000.0f;
  auto* orbit = rig.orbitCamera->AddComponent<orbit_camera::SmoothOrbitCam>();
  // Drags that start on a control (the throttle, a button) are the control's.
  orbit->isOverUi = [](Vector2 p) { return FindObjectOfType<EventSystem>() && EventSystem::TopmostAt(p); };

  rig.masterCamera = CameraObject("Master Camera");
  rig.masterCamera->AddComponent<TouchCameraController>();
  rig.masterCamera->SetActive(false);

  rig.dynamicCamera = CameraObject("Dynamic Camera");
  auto* dynamic = rig.dynamicCamera->AddComponent<::DynamicCamera::DynamicCamera>();
  dynamic->_nodeLayer = setup.nodeLayer;
  dynamic->_environmentLayer = setup.environmentLayer;
  rig.dynamicCamera->SetActive(false);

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
    if (n.fixed) nodes->fixedNodes.emplace_back(node);
  }

  if (!setup.canvas) return rig;
  GameObject* canvas = setup.canvas;

  // Behind every other control: it only ever darkens the view.
  GameObject* fade = Ui("CinematicFade", canvas, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  static_cast<RectTransform*>(fade->transform())->Stretch();
  fade->transform()->SetAsFirstSibling();
  auto* black = fade->AddComponent<Image>();
  black->color = Color::black();
  black->raycastTarget = false;
  auto* group = fade->AddComponent<CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  group->interactable = false;
  dynamic->blackBg = group;

  const Vector2 topLeft{0, 1}, bottom{0.5f, 0};
  const Color buttonColour{0.15f, 0.15f, 0.18f, 0.85f};
  GameObject* menu = Ui("Camera", canvas, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  static_cast<RectTransform*>(menu->transform())->Stretch();
  auto* view = menu->AddComponent<CameraView>();
  view->defaultColor = buttonColour;
  view->SelectedColor = {0.85f, 0.55f, 0.1f, 1};
  rig.view = view;

  Button* toggle = MakeButton("CameraMenu", menu, topLeft, {110, -70}, {180, 90}, "Camera", buttonColour);
  // Under the menu button: the HUD strip takes the top of the screen beside it.
  GameObject* nameGo = Ui("CameraName", menu, topLeft, {110, -140}, {200, 40});
  auto* name = nameGo->AddComponent<Text>();
  name->text = "Orbit";
  name->fontSize = 24;
  name->raycastTarget = false;
  view->displayCameraName = name;

  GameObject* dropdown = Ui("CameraViews", menu, topLeft, {0, 0}, {0, 0});
  int i = 0;
  for (const ViewEntry& v : kViews) {
    // Two columns under the menu button, clear of the controls at the bottom left.
    Vector2 at{110.0f + 200.0f * static_cast<float>(i / 5), -200.0f - 70.0f * static_cast<float>(i % 5)};
    Button* b = MakeButton(v.object, dropdown, topLeft, at, {180, 60}, v.caption, view->defaultColor);
    view->viewModels.push_back({v.caption, b, v.type, ModelTypeOf(v.type)});
    ++i;
  }
  view->cameraDropdown = dropdown;
  dropdown->SetActive(false);
  Ref<CameraView> viewRef = view;
  toggle->onClick.AddPersistentListener([viewRef] {
    if (viewRef) viewRef->ToggleDropDown();
  });

  view->back = MakeButton("OrbitBack", menu, bottom, {-340, 70}, {170, 80}, "<", buttonColour);
  view->forward = MakeButton("OrbitForward", menu, bottom, {340, 70}, {170, 80}, ">", buttonColour);
  view->switchDynamicNode = MakeButton("NextShot", menu, bottom, {0, 190}, {220, 80}, "Next Shot", buttonColour);
  view->switchDynamicNode->gameObject()->SetActive(false);
  return rig;
}

}  // namespace game::driving
