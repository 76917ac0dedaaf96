/*
 * Pins down what handlers and their owners may do around a raise: subscribe or unsubscribe in the
 * middle of one, drop a Subscription, or keep it longer than the event. Handlers record their
 * calls in vectors or counters, which are compared after each raise.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using namespace engine;

TEST(Event, HandlerMayUnsubscribeItselfAndOthersMidRaise) {
  Event<int> e;
  std::vector<std::string> calls;
  Subscription a, b, c;
  a = e.Subscribe([&](int) {
    calls.push_back("a");
    // The handler goes on using its captures after ending its own subscription, so the running
    // callable has to stay valid until it returns.
    a.Reset();
    c.Reset();
  });
  b = e.Subscribe([&](int) { calls.push_back("b"); });
  c = e.Subscribe([&](int) { calls.push_back("c"); });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"})) << "a removed c before its turn";
  calls.clear();
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(Event, SubscriberAddedMidRaiseWaitsForTheNextRaise) {
  Event<> e;
  int late = 0;
  Subscription inner;
  Subscription outer = e.Subscribe([&] {
    // The active() test limits this to one added handler: the first raise adds it, the second runs
    // it and takes late from 0 to 1.
    if (!inner.active()) inner = e.Subscribe([&] { ++late; });
  });
  e.Invoke();
  EXPECT_EQ(late, 0);
  e.Invoke();
  EXPECT_EQ(late, 1);
}

TEST(Event, SubscriptionEndsWithItsOwnerAndOutlivesTheEvent) {
  Subscription keep;
  {
    Event<> e;
    int n = 0;
    {
      Subscription s = e.Subscribe([&] { ++n; });
      EXPECT_TRUE(e.HasSubscribers());
    }
    EXPECT_FALSE(e.HasSubscribers());
    e.Invoke();
    EXPECT_EQ(n, 0);
    keep = e.Subscribe([] {});
  }
  keep.Reset();  // the event is gone: resetting must be harmless
  SUCCEED();
}

TEST(SceneEvent, PersistentListenersRunFirstAndSurviveRemoveAll) {
  SceneEvent<int> e;
  std::vector<std::string> calls;
  e.AddListener([&](int) { calls.push_back("added"); });
  // Added after the plain listener, so the order expected below comes from the kind of listener
  // and not from the order of adding.
  e.AddPersistentListener([&](int) { calls.push_back("persistent"); });
  e.Invoke(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"persistent", "added"}));
  e.RemoveAllListeners();
  calls.clear();
  e.Invoke(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"persistent"}));
}

TEST(Callback, EmptyCallbackIsSkipped) {
  std::function<void(int)> none;
  int got = 0;
  std::function<void(int)> some = [&](int v) { got = v; };
  // Calling an empty std::function directly throws std::bad_function_call, so the helper has to
  // test it first.
  Invoke(none, 3);
  Invoke(some, 4);
  EXPECT_EQ(got, 4);
}
