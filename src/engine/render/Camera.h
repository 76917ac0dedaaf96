// Camera and Light: what a front end needs to draw the scene, as plain data.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Cameras draw in rising depth order; a higher one draws over a lower one.
  float depth = 0.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  int cullingMask = -1;

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();
  // Every enabled camera on an active object, in depth order (ties in creation order).
  static std::vector<Camera*> allCameras();
};

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.0f;
  float range = 10.0f;      // point and spot lights, metres
  float spotAngle = 30.0f;  // degrees
};

}  // namespace engine
