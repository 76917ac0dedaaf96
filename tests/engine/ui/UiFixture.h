// A screen canvas with a raycaster, and helpers that build UI objects on it.
#pragma once

#include <string>

#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// Fixture that puts its objects together straight from engine components, without the UI-building
// kit, so a test on it depends on the components alone.
class UiTest : public testing_support::EngineTest {
 protected:
  UiTest() {
    engine::Screen::SetResolution(1920, 1080);
    // Created with a RectTransform from the start, since Rect casts the transform without a check.
    canvasGo_ = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas_ = canvasGo_->AddComponent<engine::Canvas>();
    raycaster_ = canvasGo_->AddComponent<engine::GraphicRaycaster>();
  }
  ~UiTest() override { engine::Screen::SetResolution(1920, 1080); }

  // The cast is unchecked: the object must have been created with a RectTransform, as Panel does.
  // A plain GameObject here is undefined behaviour.
  engine::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

  // A UI object centred at `pos` (canvas units from the parent's centre) of size `size`.
  engine::GameObject* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 pos = {0, 0},
                            engine::Vector2 size = {200, 100}) {
    // A null parent means the fixture's canvas, so nothing built here ends up at the root by
    // accident.
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent ? parent : canvasGo_->transform());
    auto* rt = Rect(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
  }
  // Builds on Panel with its default size of 200x100; the image gives the button something to be
  // hit on and to colour.
  engine::Button* MakeButton(const std::string& name, engine::Transform* parent = nullptr, engine::Vector2 pos = {0, 0}) {
    auto* go = Panel(name, parent, pos);
    auto* img = go->AddComponent<engine::Image>();
    auto* b = go->AddComponent<engine::Button>();
    // Adding a Button after an Image is not relied on to connect the two, so the link is made by
    // hand.
    b->targetGraphic = img;
    return b;
  }

  // These three are set in the constructor, before a test body runs, and stay valid as long as the
  // test does not destroy the canvas.
  engine::GameObject* canvasGo_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  engine::GraphicRaycaster* raycaster_ = nullptr;
};
