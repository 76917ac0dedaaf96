// The camera menu of the custom-mode drive (game/driving/camera/CameraController.h), built as
// scene data by the custom-mode route step. Cameras it is given are used as they are; the
// missing ones are made:
//
//   orbit camera        SmoothOrbitCam on the given camera (the start view, on), entry 0
//   "Master Camera"     camera with TouchCameraController, off; the cab, door and rear entries
//   "Dynamic Camera"    camera with DynamicCamera, off (the assembly hands it to the
//                       locomotive's trackside controller); the "Cinematic" entry
//   "Station Camera"    a fixed camera over the station view point, off
//   "CameraSwitcher"    CameraController and CameraSwithc
//   "Canvas/CameraSwitcher"   "CameraListButton" (opens the menu), "CameraName",
//                       "CameraList/<Name>" one button per entry, "Previous" and "Next" (the
//                       orbit view steps along the train), "NextShot" (a new trackside shot)
//
// Entries, in the order the missions count them:
//   0 Orbit  1 Cabin  2 Driver  3 DoorLeft  4 DoorRight  5 Rear  6 Cinematic  7 Front
//   8 Station  9 Side
// Entries 1-5, 7 and 9 are master views: their mounts are filled from the train when it is
// built (an entry the train has no mount for is refused, and the view stays).
#pragma once

#include "engine/core/ObjectFwd.h"

class CameraController;
class CameraSwithc;

namespace game::routes {

struct CustomCameraSetup {
  engine::GameObject* canvas = nullptr;         // the driving screen's; no menu without it
  engine::GameObject* orbitCamera = nullptr;    // a camera object, or one already with SmoothOrbitCam
  engine::GameObject* masterCamera = nullptr;   // one with TouchCameraController
  engine::GameObject* dynamicCamera = nullptr;  // one with DynamicCamera
  engine::Transform* stationView = nullptr;     // the station camera looks at it from above
};

struct CustomCameraSwitcher {
  CameraController* controller = nullptr;
  CameraSwithc* switcher = nullptr;
  engine::GameObject* orbitCamera = nullptr;
  engine::GameObject* masterCamera = nullptr;
  engine::GameObject* dynamicCamera = nullptr;  // for customMode's trainControls.dynamicCamera
  engine::GameObject* stationCamera = nullptr;
};

CustomCameraSwitcher BuildCustomCameraSwitcher(const CustomCameraSetup& setup);

}  // namespace game::routes
