/*
 * Drives the locomotive and coach list views through button clicks, relay events and activation,
 * using small hierarchies of buttons with lock children. The models are assigned while the list
 * object is still inactive, so the view wakes with its data in place. From then on a click comes
 * out as a static select event that carries the button's model, and a relayed name hides the lock
 * icon found through the view's lookup by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/services/selection/CoachDB.h"
#include "game/services/selection/CoachView.h"
#include "game/services/selection/LocomotiveDB.h"
#include "game/services/selection/LocomotiveView.h"
#include "game/services/selection/SelectionRelays.h"

using engine::GameObject;

namespace {

// A list button with its lock icon, as the selection screen lays them out.
struct Row {
  engine::Button* button;
  GameObject* lock;
};

// The lock hangs under its button and starts active, so a lock found inactive later was hidden by
// the view.
Row MakeRow(GameObject* list, const char* name) {
  GameObject* go = GameObject::Create(name, list->transform());
  auto* button = go->AddComponent<engine::Button>();
  GameObject* lock = GameObject::Create("Lock", go->transform());
  return {button, lock};
}

LocomotiveViewModelPtr LocoModel(LocomotiveNames name, const Row& row) {
  auto m = std::make_shared<LocomotiveViewModel>();
  m->locomotiveName = name;
  m->locomotiveBtn = row.button;
  m->lockIcon = row.lock;
  return m;
}

class ListViewTest : public testing_support::EngineTest {
 protected:
  // The locomotive list: three buttons, built asleep and woken as a scene activates.
  LocomotiveView* BuildLocoList(bool active = true) {
    GameObject* list = GameObject::Create("LocomotiveList");
    // Put to sleep before the view is added; on an active list the view could wake before its
    // models are assigned below.
    list->SetActive(false);
    wap = MakeRow(list, "WAP_P7");
    wam = MakeRow(list, "WAM4");
    wdg = MakeRow(list, "WDG_GOC");
    auto* view = list->AddComponent<LocomotiveView>();
    // The fourth model repeats WAM4 on another button, which gives the lookup two candidates for
    // one name.
    view->locomotiveViewModel = {LocoModel(LocomotiveNames::WAP_P7, wap), LocoModel(LocomotiveNames::WAM4, wam),
                                 LocoModel(LocomotiveNames::WDG_GOC, wdg),
                                 LocoModel(LocomotiveNames::WAM4, MakeRow(list, "SecondWam4"))};
    if (active) list->SetActive(true);
    return view;
  }

  Row wap{}, wam{}, wdg{};
};

TEST_F(ListViewTest, TapRaisesTheSelectEventWithThatButtonsModel) {
  auto* view = BuildLocoList();
  wam.button->onClick.AddPersistentListener([] {});  // scene data stays bound
  std::vector<LocomotiveNames> tapped;
  auto sub = LocomotiveView::OnLocomotiveSelect.Subscribe(
      [&](const LocomotiveViewModelPtr& m) { tapped.push_back(m->locomotiveName); });
  wam.button->onClick.Invoke();
  wdg.button->onClick.Invoke();
  EXPECT_EQ(tapped, (std::vector<LocomotiveNames>{LocomotiveNames::WAM4, LocomotiveNames::WDG_GOC}));
  EXPECT_EQ(view->locoDB.at(LocomotiveNames::WAM4)->locomotiveBtn.get(), wam.button) << "the first of a name wins";
}

TEST_F(ListViewTest, RelayedUnlocksHideTheLockIconsOfKnownNamesOnly) {
  BuildLocoList();
  // WAP7_HALDIRAM has no row here, so the relayed list mixes a known name with one the view must
  // pass over.
  SelectionRelays::UpdateLocomotives.Invoke({LocomotiveNames::WAP_P7, LocomotiveNames::WAP7_HALDIRAM});
  EXPECT_FALSE(wap.lock->activeSelf());
  EXPECT_TRUE(wam.lock->activeSelf());
  SelectionRelays::UpdateLocomotive.Invoke(LocomotiveNames::WDG_GOC);
  EXPECT_FALSE(wdg.lock->activeSelf());
  EXPECT_TRUE(wam.lock->activeSelf());
}

TEST_F(ListViewTest, DisabledViewIgnoresTheRelaysAndCatchesUpFromTheCatalogueWhenEnabled) {
  auto entry = [](LocomotiveNames n, bool free, bool unlocked) {
    auto e = std::make_shared<LocomotiveUiModel>();
    e->locomotiveName = n;
    e->isFree = free;
    e->isUnlocked = unlocked;
    return e;
  };
  GameObject* dbObject = GameObject::Create("LocomotiveDB");
  dbObject->SetActive(false);
  auto* db = dbObject->AddComponent<LocomotiveDB>();
  // Free and unlocked are separate reasons to hide a lock: WAP_P7 has the first, WDG_GOC the
  // second and WAM4 neither.
  db->locomotiveUiModel = {entry(LocomotiveNames::WAP_P7, true, false), entry(LocomotiveNames::WAM4, false, false),
                           entry(LocomotiveNames::WDG_GOC, false, true)};  // unlocked by an ad earlier this run
  dbObject->SetActive(true);

  auto* view = BuildLocoList(/*active=*/false);
  // The catalogue still has WAM4 locked, so its lock staying visible below shows that waking reads
  // the catalogue and replays no relay.
  SelectionRelays::UpdateLocomotive.Invoke(LocomotiveNames::WAM4);  // nobody listens yet
  view->gameObject()->SetActive(true);
  EXPECT_FALSE(wap.lock->activeSelf()) << "free";
  EXPECT_FALSE(wdg.lock->activeSelf()) << "unlocked earlier in the run";
  EXPECT_TRUE(wam.lock->activeSelf()) << "still locked in the catalogue";

  // Going inactive must end the listening as well: the same relay would hide the lock of an active
  // view.
  view->gameObject()->SetActive(false);
  SelectionRelays::UpdateLocomotive.Invoke(LocomotiveNames::WAM4);
  EXPECT_TRUE(wam.lock->activeSelf());
}

TEST_F(ListViewTest, CoachViewSkipsAndReportsBrokenModels) {
  GameObject* list = GameObject::Create("CoachList");
  list->SetActive(false);
  Row tejas = MakeRow(list, "TEJAS");
  auto* view = list->AddComponent<CoachView>();
  auto good = std::make_shared<CoachViewModel>();
  good->coachName = CoachNames::TEJAS;
  good->coachBtn = tejas.button;
  good->lockIcon = tejas.lock;
  auto noButton = std::make_shared<CoachViewModel>();
  noButton->coachName = CoachNames::DURONTO;
  // The good model comes last, so finding it in the lookup shows that neither the null entry nor
  // the one without a button ends the loop.
  view->coachViewModels = {nullptr, noButton, good};
  list->SetActive(true);

  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "CoachViewModel is NULL"));
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "Coach Button is NULL for DURONTO"));
  EXPECT_EQ(view->coachDB.size(), 1u);

  std::vector<CoachNames> tapped;
  auto sub = CoachView::OnCoachSelect.Subscribe([&](const CoachViewModelPtr& m) { tapped.push_back(m->coachName); });
  tejas.button->onClick.Invoke();
  EXPECT_EQ(tapped, (std::vector<CoachNames>{CoachNames::TEJAS}));
  // DURONTO has no lookup entry and stands first, so an unknown name must not stop the names after
  // it.
  SelectionRelays::UpdateCoaches.Invoke({CoachNames::DURONTO, CoachNames::TEJAS});
  EXPECT_FALSE(tejas.lock->activeSelf());
}

}  // namespace
