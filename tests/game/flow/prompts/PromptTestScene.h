// The menu's prompts in a scene of their own, against a loopback server that serves the
// version document and records review posts.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/ServerSettings.h"
#include "engine/ui/UiBuild.h"
#include "game/flow/prompts/PromptPanels.h"
#include "game/flow/prompts/PromptSettings.h"
#include "sdk/android/AddressOpener.h"

class PromptSceneTest : public testing_support::EngineTest {
 protected:
  PromptSceneTest() {
    server_.server().Get(PromptSettings::kVersionPath, [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      res.status = versionStatus_;
      res.set_content(versionBody_, "text/plain");
    });
    server_.server().Post(PromptSettings::kReviewPath, [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      posts_.push_back(req.body);
      res.status = postStatus_;
    });
    server_.Start();
  }
  ~PromptSceneTest() override { engine_.reset(); }

  void ServeVersion(std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mu_);
    versionBody_ = std::move(body);
    versionStatus_ = status;
  }
  void AnswerPosts(int status) {
    std::lock_guard<std::mutex> lock(mu_);
    postStatus_ = status;
  }
  std::vector<std::string> Posts() {
    std::lock_guard<std::mutex> lock(mu_);
    return posts_;
  }

  // One start of the menu: the scene is built and its prompts have started.
  void StartMenu(const std::string& baseUrl = "") {
    engine::ServerSettings::Current().baseUrl = baseUrl.empty() ? server_.Url("") : baseUrl;
    engine::SceneManager::AddToBuild("UI", [] { BuildPrompts(engine::ui::MakeCanvas("Canvas")); });
    engine::SceneManager::LoadScene("UI");
    Step(3);
  }
  // The game quits and starts again on the same data folder.
  void RestartMenu() {
    RestartEngine();
    StartMenu();
  }

  static std::string StorePage() {
    return engine::ServerSettings::Current().baseUrl + "/store/apps/details?id=" + engine::Application::identifier();
  }

  testing_support::LoopbackServer server_;
  std::mutex mu_;
  std::string versionBody_;
  int versionStatus_ = 404;
  int postStatus_ = 200;
  std::vector<std::string> posts_;
};
