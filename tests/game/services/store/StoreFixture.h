// A store test: a temporary data folder and engine, and the local content server on a second
// temporary folder that the test fills with its own catalogues, thumbnails and bundles.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestEngine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/io/BundleWriter.h"
#include "engine/io/Texture2D.h"
#include "engine/net/ContentServer.h"
#include "engine/net/ServerSettings.h"
#include "game/services/store/GameStoreScreen.h"

namespace store_test {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
inline void WriteFile(const fs::path& p, const engine::Bytes& bytes) {
  WriteFile(p, std::string(bytes.begin(), bytes.end()));
}
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An image whose width tells it apart.
inline engine::Bytes Png(int width) { return engine::Texture2D(width, 2, engine::Color32{200, 40, 40, 255}).EncodeToPNG(); }
inline engine::Bytes Jpg(int width) { return engine::Texture2D(width, 2, engine::Color32{40, 200, 40, 255}).EncodeToJPG(); }

// A bundle of textures named as given (the width of each is its position + 1), then the texts.
inline engine::Bytes TextureBundle(const std::vector<std::string>& textureNames,
                                   const std::vector<std::pair<std::string, std::string>>& texts = {}) {
  std::vector<engine::BundleItem> items;
  for (std::size_t i = 0; i < textureNames.size(); ++i)
    items.push_back({textureNames[i], engine::AssetKind::Texture, "t" + std::to_string(i) + ".png",
                     Png(static_cast<int>(i) + 1)});
  for (const auto& [name, text] : texts)
    items.push_back({name, engine::AssetKind::Text, name + ".json", engine::Bytes(text.begin(), text.end())});
  return engine::BuildBundle(items);
}

// Records what the tabs hand to the store screen.
class RecordingScreen : public GameStoreScreen {
 public:
  std::vector<std::vector<Store>> builds;
  void Awake() override { Current = this; }
  void BuildSelectionUi(const std::vector<Store>& StoreItems) override { builds.push_back(StoreItems); }
};

class StoreTest : public testing_support::EngineTest {
 protected:
  StoreTest() : server_(content_.path()) {
    std::string error;
    if (!server_.Start(0, &error)) ADD_FAILURE() << error;
    engine::ServerSettings::Current().baseUrl = server_.baseUrl();
  }

  fs::path Content() const { return content_.path(); }
  std::string Url(const std::string& path) const { return server_.baseUrl() + path; }
  bool Until(const std::function<bool()>& done) { return testing_support::StepUntil(eng(), done); }

  testing_support::TempDir content_;
  engine::ContentServer server_;
};

}  // namespace store_test
