// The route build step that gives every route scene its camera rig and trackside camera
// nodes (see game/driving/camera/CameraRig.h).
#pragma once

namespace game::routes {

void RegisterCameraRigStep();

}  // namespace game::routes
