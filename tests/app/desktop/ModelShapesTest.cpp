// What a player sees of the route scene's models: the shipped route drawn off-screen, with a
// camera of the test's own placed beside the locomotive or in front of a signal, and the
// driving screen's canvases put away so the pixels are the world's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "DesktopFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/driving/train/LocomotiveController.h"
#include "game/driving/world/Signals.h"
#include "game/scenes/routes/RouteScenes.h"
#include "kits/railroad/Locomotive.h"
#include "kits/railroad/Wagon.h"

using namespace engine;
using kestovarstudio::Trains::Locomotive::LocomotiveController;

namespace {

class RouteModels : public DesktopTest {
 protected:
  static constexpr float kFov = 40.0f;

  void SetUp() override {
    SceneManager::AddToBuild("Boot", [] {});
    SceneManager::AddToBuild("UI", [] {});
    game::RegisterRouteScenes();
    SceneManager::LoadScene("Ayodhya");
    RunFor(0.5);
    for (Canvas* c : FindObjectsOfType<Canvas>()) c->gameObject()->SetActive(false);
    GameObject* go = GameObject::Create("Test Camera");
    camera_ = go->AddComponent<Camera>();
    camera_->fieldOfView = kFov;
    camera_->depth = 1000;  // over the scene's own cameras
  }

  // Puts the camera at `eye`, looking level (no pitch) toward `target`.
  void LookLevel(Vector3 eye, Vector3 target) {
    camera_->transform()->SetPosition(eye);
    Vector3 d = target - eye;
    d.y = 0;
    camera_->transform()->SetRotation(Quaternion::LookRotation(d));
  }
  // The output pixel row of a height seen level from the camera at horizontal distance `d`.
  static float RowOf(float height, float eyeHeight, float d) {
    float focal = (kH * 0.5f) / std::tan(kFov * 0.5f * Mathf::Deg2Rad);
    return kH * 0.5f - focal * (height - eyeHeight) / d;
  }
  static int Differences(const Texture2D& a, const Texture2D& b, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(kH - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(kW - 1, x1); ++x) {
        Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
      }
    return n;
  }
  // A copy of the frame as it is now (the next draw may reuse the target's texture).
  std::shared_ptr<Texture2D> Still() {
    auto f = Frame();
    return f ? std::make_shared<Texture2D>(*f) : nullptr;
  }

  Camera* camera_ = nullptr;
};

// Seen from beside the locomotive, raising the front pantograph changes the picture above the
// roof, over the pantograph and nowhere else along the roof; lowering it puts the picture back.
TEST_F(RouteModels, RaisedPantographStandsAboveTheRoofLine) {
  auto* loco = FindObjectOfType<LocomotiveController>();
  ASSERT_TRUE(loco);
  ASSERT_TRUE(loco->_FrontPantograph);
  Transform* t = loco->transform();
  const float distance = 25.0f, eye = 4.5f;
  const Vector3 base = t->position();
  LookLevel(base + t->right() * distance + Vector3{0, eye, 0}, base);
  Step();
  auto lowered = Still();
  ASSERT_TRUE(lowered);

  loco->_FrontPantograph->SetBool("pantoUp", true);
  RunFor(2.6);
  ASSERT_EQ(loco->_FrontPantograph->GetCurrentAnimatorStateInfo().name, "Raised");
  auto raised = Still();
  ASSERT_TRUE(raised);

  // Columns: the pantograph's place along the body, seen across; rows: from 0.7 m above the
  // roof's equipment to the raised head.
  Vector3 local = camera_->transform()->InverseTransformPoint(loco->_FrontPantograph->transform()->position());
  float focal = (kH * 0.5f) / std::tan(kFov * 0.5f * Mathf::Deg2Rad);
  int column = static_cast<int>(kW * 0.5f + focal * local.x / local.z);
  int top = static_cast<int>(RowOf(5.9f, eye, distance)), bottom = static_cast<int>(RowOf(5.2f, eye, distance));
  int mid = static_cast<int>(kW * 0.5f);  // over the middle of the roof: no pantograph there
  EXPECT_GT(Differences(*lowered, *raised, column - 8, column + 8, top, bottom), 10)
      << "column " << column << ", rows " << top << ".." << bottom;
  EXPECT_EQ(Differences(*lowered, *raised, mid - 4, mid + 4, top, bottom), 0);

  loco->_FrontPantograph->SetBool("pantoUp", false);
  RunFor(2.6);
  auto again = Still();
  ASSERT_TRUE(again);
  EXPECT_EQ(Differences(*lowered, *again, column - 8, column + 8, top, bottom), 0);
}

bool IsRed(Color32 p) { return p.r > 150 && p.g < 90 && p.b < 90; }
std::string Describe(Color32 p) { return Str("rgb(", int(p.r), ",", int(p.g), ",", int(p.b), ")"); }
bool IsGreen(Color32 p) { return p.g > 150 && p.r < 90 && p.b < 90; }

// Looking straight at a signal's head from the track, its aspect shows in the lamp's colour
// at the lamp's place; another aspect puts out the red there and lights its own lamp.
TEST_F(RouteModels, SignalHeadShowsItsAspectInItsLampsColour) {
  auto signals = FindObjectsOfType<signalcontrol>();
  ASSERT_FALSE(signals.empty());
  signalcontrol* s = signals.front();
  ASSERT_TRUE(s->Red && s->Green);
  Vector3 red = s->Red->transform()->position();
  Transform* t = s->transform();
  Vector3 eye = red - t->forward() * 15.0f;
  LookLevel(eye, red);
  Step();
  auto frame = Still();
  ASSERT_TRUE(frame);
  int redPixels = 0;
  for (int y = kH / 2 - 3; y <= kH / 2 + 3; ++y)
    for (int x = kW / 2 - 3; x <= kW / 2 + 3; ++x) redPixels += IsRed(frame->GetPixel(x, y)) ? 1 : 0;
  EXPECT_GT(redPixels, 20);

  s->OverrideSignal(SignalType::Green);
  Step();
  auto green = Still();
  ASSERT_TRUE(green);
  EXPECT_FALSE(IsRed(green->GetPixel(kW / 2, kH / 2)));
  // The green lamp is 0.6 m below the red one.
  int row = static_cast<int>(RowOf(red.y - 0.6f, red.y, 15.0f));
  EXPECT_TRUE(IsGreen(green->GetPixel(kW / 2, row)));
}

// Seen from in front, a station's name board and a speed board show dark letters on their
// paper (yellow and white, dimmed by the scene's light): both in the middle of the view.
TEST_F(RouteModels, BoardsShowTheirTextOnTheirPaper) {
  struct Case {
    const char* name;
    bool (*paper)(Color32);
  } cases[] = {
      {"NameBoard", [](Color32 p) { return p.r >= 40 && p.g < p.r && p.b * 3 < p.r; }},
      {"SpeedBoard", [](Color32 p) { return p.r > 120 && p.g > 120 && p.b > 120; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* board = GameObject::Find(c.name);
    ASSERT_TRUE(board);
    Transform* t = board->transform();
    Vector3 face = t->position() + Vector3{0, 2.6f, 0};
    LookLevel(face - t->forward() * 5.0f, face);
    Step();
    auto f = Still();
    ASSERT_TRUE(f);
    int paper = 0, ink = 0;
    for (int y = kH / 2 - 12; y <= kH / 2 + 12; ++y)
      for (int x = kW / 2 - 30; x <= kW / 2 + 30; ++x) {
        Color32 p = f->GetPixel(x, y);
        if (c.paper(p)) ++paper;
        if (p.r < 20 && p.g < 20 && p.b < 20) ++ink;
      }
    EXPECT_GT(paper, 50);
    EXPECT_GT(ink, 20);
  }
}

// The locomotive's wheels stand while it stands and turn while it rolls.
TEST_F(RouteModels, WheelsTurnWithTheSpeedOnly) {
  auto* controller = FindObjectOfType<LocomotiveController>();
  ASSERT_TRUE(controller);
  auto* loco = controller->GetComponent<railroad::Locomotive>();
  ASSERT_TRUE(loco);
  std::vector<Transform*> wheels;
  for (Transform* t : controller->GetComponentsInChildren<Transform>(true))
    if (t->gameObject()->name == "Wheelset") wheels.push_back(t);
  ASSERT_FALSE(wheels.empty());
  const Quaternion standing = wheels.front()->localRotation();
  RunFor(0.3);
  EXPECT_EQ(wheels.front()->localRotation(), standing);
  loco->speed = 40;
  RunFor(0.3);
  EXPECT_NE(wheels.front()->localRotation(), standing);
}

// A traffic train's coach, seen from beside it, shows its window band in the interior's light
// colour, well apart from the dark glass of its doors (the band was once the running gear's
// dark grey, so the coaches looked windowless).
TEST_F(RouteModels, TrafficCoachWindowsAreLit) {
  GameObject* coach = nullptr;
  for (auto* w : FindObjectsOfType<railroad::Wagon>())
    if (w->gameObject()->tag == "Traffic") coach = w->gameObject();
  ASSERT_TRUE(coach);
  const float half = coach->GetComponent<railroad::Wagon>()->length / 2, eye = 2.65f;
  Transform* t = coach->transform();
  LookLevel(t->position() + t->right() * 20.0f + Vector3{0, eye, 0}, t->position() + Vector3{0, eye, 0});
  Step();
  auto f = Still();
  ASSERT_TRUE(f);
  // The points are taken where the coach was drawn (it may be rolling).
  auto pixelOf = [&](Vector3 local) {
    Vector3 v = camera_->transform()->InverseTransformPoint(t->TransformPoint(local));
    float focal = (kH * 0.5f) / std::tan(kFov * 0.5f * Mathf::Deg2Rad);
    return f->GetPixel(static_cast<int>(kW * 0.5f + focal * v.x / v.z), static_cast<int>(kH * 0.5f - focal * v.y / v.z));
  };
  const Color32 band = pixelOf({1.6f, 2.65f, 0}), door = pixelOf({1.6f, 2.65f, -half + 1.35f});
  EXPECT_GT(band.r + band.g + band.b, door.r + door.g + door.b + 90) << Describe(band) << " against " << Describe(door);
}

}  // namespace
