#include "game/driving/controls/EOGLight.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

void EOGLight::toggleEogLight(bool on) {
  if (lightEog) lightEog->SetActive(on);
}

void EOGLight::ToggleLight() {
  if (lightOn) {
    if (eogMat) eogMat->EnableKeyword("_EMISSION");
    lightOn = false;
  } else {
    if (eogMat) eogMat->DisableKeyword("_EMISSION");
    lightOn = true;
  }
}

void EOGLight::Start() {
  if (!requiredEogLight) return;
  ToggleLight();
  // A period of 0 would repeat every frame; the lamp then stays as the first tick left it.
  if (repeatRate <= 0) {
    engine::Debug::LogWarning(engine::Str("[EOGLight] ", gameObject()->name, ": repeatRate ", repeatRate,
                                          " is not a period; the lamp does not blink"));
    return;
  }
  InvokeRepeating([this] { ToggleLight(); }, repeatRate, repeatRate);
}
