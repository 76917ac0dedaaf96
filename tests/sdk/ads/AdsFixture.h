// The ad network tests' fixture: a stepped engine whose network plays a profile written in the
// test, and a recorder that the network's report thread writes into.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "engine/core/MainThread.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdProfile.h"

namespace ads_test {

// What the reports did, in order, and on which threads.
class Recorder {
 public:
  void Add(std::string what) {
    std::lock_guard<std::mutex> lock(mu_);
    events_.push_back(std::move(what));
    offMain_.push_back(!engine::MainThread::IsMainThread());
  }
  std::vector<std::string> Events() const {
    std::lock_guard<std::mutex> lock(mu_);
    return events_;
  }
  // Every event so far came from a thread other than the main thread.
  bool AllOffMainThread() const {
    std::lock_guard<std::mutex> lock(mu_);
    for (bool off : offMain_)
      if (!off) return false;
    return true;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    events_.clear();
    offMain_.clear();
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> events_;
  std::vector<bool> offMain_;
};

class AdsTest : public testing_support::EngineTest {
 protected:
  // Installs a profile from JSON text; fails the test when it does not read.
  void UseProfile(const std::string& json) {
    std::string error;
    auto profile = adnetwork::ParseAdProfile(json, "test-profile.json", &error);
    ASSERT_TRUE(profile) << error;
    adnetwork::AdNetwork::SetProfile(std::move(*profile));
  }
  // One frame, then every report it made due delivered.
  void Pump(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Step();
      adnetwork::AdNetwork::Flush();
    }
  }
  void PumpFor(double seconds) { Pump(static_cast<int>(seconds / eng().steppedDt + 0.5)); }

  Recorder rec_;
};

}  // namespace ads_test
