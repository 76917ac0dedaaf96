// The camera rig of a route scene, built as scene data (call it inside a scene builder):
//
//   orbit camera       the given camera object (the scene's start view) with SmoothOrbitCam;
//                      it is the one camera on until the rig takes over
//   "Master Camera"    camera with TouchCameraController, off
//   "Dynamic Camera"   camera with DynamicCamera (node and environment layers), off
//   "CameraManager"    CameraManager over the three; TrackCameraNodes with the fixed nodes
//   "Canvas/CinematicFade"   black full-screen image (the trackside camera's fade), clear
//   "Canvas/Camera"    CameraView: "CameraMenu" (opens the menu), "CameraName",
//                      "CameraViews/<View>View" buttons (Orbit, Cabin, Driver, DoorLeft,
//                      DoorRight, Front, Rear, Side, Cinematic), "OrbitBack", "OrbitForward",
//                      "NextShot"
// Every camera carries the "MainCamera" tag; the rig keeps exactly one of them on.
// The given camera nodes get their DynamicCameraNode.
#pragma once

#include <vector>

namespace engine {
class GameObject;
}
class CameraManager;
class CameraView;

namespace game::driving {

struct CameraNodeSetup {
  engine::GameObject* node = nullptr;
  float fov = 60;
  bool lookAtTarget = true;
  bool fixed = true;
};

struct CameraRigSetup {
  engine::GameObject* canvas = nullptr;       // the driving screen's canvas; no menu without it
  engine::GameObject* orbitCamera = nullptr;  // made when missing
  std::vector<CameraNodeSetup> nodes;
  int nodeLayer = 0;
  int environmentLayer = 0;
};

struct CameraRig {
  engine::GameObject* orbitCamera = nullptr;
  engine::GameObject* masterCamera = nullptr;
  engine::GameObject* dynamicCamera = nullptr;
  CameraManager* manager = nullptr;
  CameraView* view = nullptr;
};

CameraRig BuildCameraRig(const CameraRigSetup& setup);

}  // namespace game::driving
