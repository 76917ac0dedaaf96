// A small screen (320 x 180) and helpers that build a world and a canvas to draw off-screen.
#pragma once

#include <memory>
#include <string>

#include "TestEngine.h"
#include "app/desktop/Desktop.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class DesktopTest : public testing_support::EngineTest {
 protected:
  static constexpr int kW = 320, kH = 180;

  DesktopTest() { engine::Screen::SetResolution(kW, kH); }
  ~DesktopTest() override { engine::Screen::SetResolution(1920, 1080); }

  // A camera at the origin looking along +Z, with a white light shining the same way (so faces
  // turned to the camera are fully lit).
  engine::Camera* MakeCamera(engine::Color background = {0.2f, 0.3f, 0.5f, 1}) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    auto* cam = go->AddComponent<engine::Camera>();
    cam->backgroundColor = background;
    auto* sun = engine::GameObject::Create("Sun");
    sun->AddComponent<engine::Light>();
    return cam;
  }
  // A cube of side `size` at `pos`, in a plain material colour.
  engine::GameObject* MakeBox(const std::string& name, engine::Vector3 pos, float size, engine::Color c) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale({size, size, size});
    auto m = engine::Material::Create(name);
    m->SetColor(c);
    go->AddComponent<engine::MeshRenderer>()->sharedMaterials = {m};
    return go;
  }
  engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
  }
  // A UI object of `size` canvas units, centred `pos` canvas units from its parent's centre.
  // The reference canvas is 1920 x 1080, so one screen pixel here is 6 canvas units.
  engine::GameObject* Panel(const std::string& name, engine::GameObject* parent, engine::Vector2 pos,
                            engine::Vector2 size) {
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent->transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
  }
  engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, engine::Vector2 pos,
                           engine::Vector2 size, engine::Color c) {
    auto* img = Panel(name, parent, pos, size)->AddComponent<engine::Image>();
    img->color = c;
    return img;
  }
  // Canvas units of a point `px` screen pixels right of and `py` pixels below the screen
  // centre (the drawing's top-left origin), for placing UI over known pixels.
  static engine::Vector2 At(float px, float py) { return {px * 6.0f, -py * 6.0f}; }

  std::shared_ptr<engine::Texture2D> Frame() {
    auto f = desktop::RenderOffscreen();
    EXPECT_TRUE(f);
    return f;
  }
};
