#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/store/ObjectPooling.h"

using namespace engine;

namespace {

class ObjectPoolingTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    SceneManager::AddToBuild("Store", [this] { list_ = ui::MakeRect("Cards", ui::MakeCanvas("Canvas"))->transform(); });
    SceneManager::LoadScene("Store");
    Step();
    ASSERT_TRUE(list_);
  }

  static Prefab CardTemplate() {
    return Prefab("Card", [] {
      GameObject* root = ui::MakeRect("Card", nullptr, {.pos = {10, 20}});
      root->AddComponent<DLCComponent>();
      return root;
    });
  }

  // Names the cards in the order they were handed out, as the store names them after its records.
  static void Name(const std::vector<Ref<DLCComponent>>& cards, const std::string& prefix) {
    for (size_t i = 0; i < cards.size(); ++i) cards[i]->gameObject()->name = prefix + std::to_string(i);
  }

  std::vector<std::string> ShownInOrder() const {
    std::vector<std::string> names;
    for (int i = 0; i < list_->childCount(); ++i)
      if (list_->GetChild(i)->gameObject()->activeSelf()) names.push_back(list_->GetChild(i)->gameObject()->name);
    return names;
  }

  Ref<Transform> list_;
};

// A catalogue of 3 after one of 5 reuses the cards: nothing new is made, the last record's card
// is on top, and the two cards left over wait in the queue.
TEST_F(ObjectPoolingTest, ASmallerCatalogueReusesCardsWithTheLastOnTop) {
  ObjectPooling pool(CardTemplate(), list_.get());
  auto cards = pool.Get(5);
  ASSERT_EQ(cards.size(), 5u);
  EXPECT_EQ(FindObjectsOfType<DLCComponent>(true).size(), 5u);
  pool.ReturnToPool(cards);
  EXPECT_TRUE(cards.empty());
  EXPECT_EQ(pool.queued(), 5);
  EXPECT_TRUE(ShownInOrder().empty()) << "returned cards are hidden";

  cards = pool.Get(3);
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(FindObjectsOfType<DLCComponent>(true).size(), 5u) << "no card was made";
  EXPECT_EQ(pool.queued(), 2);
  Name(cards, "record");
  EXPECT_EQ(ShownInOrder(), (std::vector<std::string>{"record2", "record1", "record0"}));
  for (const auto& card : cards) {
    EXPECT_EQ(card->transform()->parent(), list_.get());
    EXPECT_FLOAT_EQ(card->transform()->localPosition().x, 10) << "the card keeps its local placement";
  }
}

// Only the shortfall is made when a catalogue is bigger than the queue.
TEST_F(ObjectPoolingTest, ABiggerCatalogueMakesOnlyTheShortfall) {
  ObjectPooling pool(CardTemplate(), list_.get());
  auto cards = pool.Get(2);
  pool.ReturnToPool(cards);
  cards = pool.Get(4);
  EXPECT_EQ(cards.size(), 4u);
  EXPECT_EQ(FindObjectsOfType<DLCComponent>(true).size(), 4u);
  EXPECT_EQ(pool.queued(), 0);
}

// A card destroyed while out (its object went with something else) is neither queued again
// nor handed out later: the pool makes a live one in its place.
TEST_F(ObjectPoolingTest, DestroyedCardsAreNotHandedOutAgain) {
  ObjectPooling pool(CardTemplate(), list_.get());
  auto cards = pool.Get(3);
  Destroy(cards[1]->gameObject());
  pool.ReturnToPool(cards);
  EXPECT_EQ(pool.queued(), 2);
  Step();
  cards = pool.Get(3);
  ASSERT_EQ(cards.size(), 3u);
  for (const auto& card : cards) EXPECT_TRUE(card);
  std::vector<Ref<DLCComponent>> none;
  pool.ReturnToPool(none);  // an empty list changes nothing
  EXPECT_EQ(pool.queued(), 0);
}

}  // namespace
