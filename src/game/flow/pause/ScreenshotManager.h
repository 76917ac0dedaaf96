// ScreenshotManager: photo mode, on the photo-mode panel (enabled and disabled with it). The
// driving controls are hidden, a slider sets the field of view of the active camera, and the
// capture button grabs the screen into a preview, from where the picture can be kept in the
// photo folder of the data folder (kPhotoFolder). See README.md.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/driving/camera/CameraTypes.h"

namespace engine {
class Camera;
class GameObject;
class RawImage;
class Slider;
class Texture2D;
class Transform;
}  // namespace engine

class ScreenshotManager : public engine::Component {
 public:
  using CameraType = kestovarstudio::Trains::Camera::CameraType;
  // One camera photo mode may work: the object the camera menu switches on and off.
  struct Cameras {
    engine::Ref<engine::GameObject> camera;
    CameraType cameraType = CameraType::ORBIT;  // ORBIT: the camera sits on a child
  };

  // The folder under the data folder that photos are kept in.
  static constexpr const char* kPhotoFolder = "Photos";

  // --- Scene data ---
  engine::Ref<engine::RawImage> screenShotPreview;
  engine::Ref<engine::GameObject> photoModeParent;
  engine::Ref<engine::GameObject> controls;
  engine::Ref<engine::Transform> screenShotPreviewGui;
  engine::Ref<engine::Transform> captureScreenShotGui;
  engine::Ref<engine::Slider> fovSlider;
  // The cameras in menu order. Left empty, the scene's custom-mode camera menu's entries are
  // used, else its camera manager's record (orbit, master, trackside), so route scenes need no
  // list of their own.
  std::vector<Cameras> cameras;

  // --- Button and slider handlers ---
  void EnablePhotoMode();
  // Hides photo mode, gives the active camera back its field of view and shows the controls.
  void DisablePhotoMode();
  void CaptureScreenShot();
  void DisableScreenShotPreviewGui();
  // Keeps the capture as a PNG in the photo folder and says where; before any capture it does
  // nothing.
  void SaveToGallery();
  void ChangeFov();
  void ResetFov();

  // The first camera of the list whose object is active in its own state; null when none is.
  engine::Camera* GetCamera() const;
  const std::shared_ptr<engine::Texture2D>& outputTexture() const { return outputTexture_; }
  engine::Camera* currentCam() const { return currentCam_.get(); }
  float currentFov() const { return currentFov_; }
  // Where the last SaveToGallery wrote; empty until one succeeds.
  const std::filesystem::path& lastSavedPhoto() const { return lastSaved_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void GetFov();
  engine::Routine TakeScreenShot();
  std::vector<Cameras> CameraList() const;

  std::shared_ptr<engine::Texture2D> outputTexture_;
  engine::Ref<engine::Camera> currentCam_;
  float currentFov_ = 60.0f;
  std::filesystem::path lastSaved_;
};
