#include "game/flow/pause/ScreenshotManager.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "game/core/ui/DilougeBox.h"
#include "game/driving/camera/CameraController.h"
#include "game/driving/camera/CameraManager.h"
#include "game/driving/camera/DynamicCamera.h"
#include "kits/orbit_camera/SmoothOrbitCam.h"

using namespace engine;
using kestovarstudio::UiDilouge::DilougeBox;

namespace {

constexpr const char* kLog = "[ScreenshotManager] ";

void SetActive(const Ref<Transform>& t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

// "Photo-20261227-181502.png", or with "-2", "-3", ... when a photo of that second exists. The
// name is made here from the clock alone, so nothing from outside ever reaches the path.
std::filesystem::path FreePhotoPath(const std::filesystem::path& folder) {
  const auto now = Clock::Current().LocalNow();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);  // LocalNow already carries the offset
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  for (int n = 1;; ++n) {
    std::string name = Str("Photo-", stamp, n == 1 ? std::string() : Str("-", n), ".png");
    std::filesystem::path p = folder / name;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(p, ec))) return p;
  }
}

}  // namespace

std::vector<ScreenshotManager::Cameras> ScreenshotManager::CameraList() const {
  if (!cameras.empty()) return cameras;
  std::vector<Cameras> list;
  // The custom-mode drive switches its views through its own camera menu (its rig's manager is
  // off there): the menu's entries are the cameras, the orbit one on a child as in the rig.
  if (CameraController* menu = CameraController::instance.get()) {
    for (const auto& entry : menu->cameras)
      list.push_back({entry.camera, entry.cameraType == ::CameraType::ORBIT ? CameraType::ORBIT : CameraType::CABIN});
    return list;
  }
  if (!CameraManager::Instance) return cameras;
  const CameraModel& db = CameraManager::Instance->_cameraDB;
  if (db.orbitCam) list.push_back({db.orbitCam->gameObject(), CameraType::ORBIT});
  if (db.masterCam) list.push_back({db.masterCam->gameObject(), CameraType::CABIN});
  if (db.dynamicCam) list.push_back({db.dynamicCam->gameObject(), CameraType::DYNAMIC_CAMERA});
  return list;
}

Camera* ScreenshotManager::GetCamera() const {
  for (const Cameras& entry : CameraList()) {
    GameObject* go = entry.camera.get();
    if (!go || !go->activeSelf()) continue;
    return entry.cameraType == CameraType::ORBIT ? go->GetComponentInChildren<Camera>(true) : go->GetComponent<Camera>();
  }
  return nullptr;
}

void ScreenshotManager::OnEnable() { GetFov(); }

void ScreenshotManager::GetFov() {
  currentCam_ = GetCamera();
  if (currentCam_) currentFov_ = currentCam_->fieldOfView;
  // The slider starts where the camera stands, without moving it.
  if (fovSlider && currentCam_) fovSlider->SetValueWithoutNotify(currentFov_);
}

void ScreenshotManager::OnDisable() {
  outputTexture_.reset();
  if (screenShotPreview) screenShotPreview->texture.reset();
}

void ScreenshotManager::EnablePhotoMode() {
  if (photoModeParent) photoModeParent->SetActive(true);
}

void ScreenshotManager::DisablePhotoMode() {
  // The field of view chosen for a photo is not the drive's.
  ResetFov();
  if (photoModeParent) photoModeParent->SetActive(false);
  if (controls) controls->SetActive(true);
}

void ScreenshotManager::ChangeFov() {
  if (currentCam_ && fovSlider) currentCam_->fieldOfView = fovSlider->value();
}

void ScreenshotManager::ResetFov() {
  if (currentCam_) currentCam_->fieldOfView = currentFov_;
  if (fovSlider && currentCam_) fovSlider->SetValueWithoutNotify(currentFov_);
}

void ScreenshotManager::CaptureScreenShot() {
  SetActive(captureScreenShotGui, false);
  StartRoutine(TakeScreenShot());
}

Routine ScreenshotManager::TakeScreenShot() {
  // The frame drawn without the capture button is the one grabbed.
  co_await WaitForEndOfFrame{};
  std::shared_ptr<Texture2D> shot = ScreenCapture::CaptureScreenshotAsTexture();
  if (shot) {
    // An RGB picture: whatever the front end left in alpha is not part of it.
    for (size_t i = 3; i < shot->pixels().size(); i += 4) shot->pixels()[i] = 255;
    shot->name = "ScreenShot";
  }
  outputTexture_ = shot;
  if (screenShotPreview) screenShotPreview->texture = shot;
  SetActive(screenShotPreviewGui, true);
}

void ScreenshotManager::DisableScreenShotPreviewGui() {
  SetActive(screenShotPreviewGui, false);
  SetActive(captureScreenShotGui, true);
}

void ScreenshotManager::SaveToGallery() {
  if (!outputTexture_) return;
  const std::filesystem::path folder = std::filesystem::path(Application::persistentDataPath()) / kPhotoFolder;
  std::string error;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path file;
  if (ec) {
    error = ec.message();
  } else {
    file = FreePhotoPath(folder);
    Bytes png = outputTexture_->EncodeToPNG();
    if (png.empty()) error = "the picture could not be encoded";
    else if (!WriteFileAtomic(file, png, &error) && error.empty()) error = "the file could not be written";
  }
  if (!error.empty()) {
    Debug::LogError(Str(kLog, "Photo not saved to ", file.empty() ? folder.string() : file.string(), ": ", error));
    DilougeBox::Show("Coming Soon..", "Your screenshot has not been saved.", "Close");
    return;
  }
  lastSaved_ = file;
  Debug::Log(Str(kLog, "Photo saved: ", file.string()));
  DilougeBox::Show("Photo saved", Str("Saved as ", file.filename().string(), " in the ", kPhotoFolder,
                                      " folder of the game's data folder."), "Close");
}
