// The file service on the local file system. Holds nothing between calls.
#pragma once

#include "game/core/files/IFileService.h"

// Fills in the virtual slots; the JSON and bundle templates are inherited from IFileService.
// createModelFromDataFile checks its file through the FileExist defined here.
class FileService : public IFileService {
 public:
  // The quality SaveJpgImage encodes at.
  static constexpr int kJpgQuality = 75;

  // Gives no result to test: a caller that depends on the folder can ask DirectoryExist
  // afterwards.
  void CreateDirectory(const std::string& path) override;
  // Deletes regular files only; a folder path ends in OnFailed.
  void DeleteFile(const std::string& filePath, Callback OnComplete, Callback OnFailed) override;
  bool FileExist(const std::string& filePath) override;
  void FileExist(const std::string& directoryPath, const std::string& extension,
                 std::function<void(std::vector<std::string>)> OnSuccess, Callback OnFailed) override;
  bool DirectoryExist(const std::string& filePath) override;
  void LoadJpgImage(const std::string& filePath, std::function<void(std::shared_ptr<engine::Texture2D>)> OnSuccess,
                    Callback OnFailed) override;
  void SaveJpgImage(std::shared_ptr<engine::Texture2D> image, const std::string& filePath, Callback OnComplete,
                    Callback OnFailed) override;
  void SavePngImage(std::shared_ptr<engine::Texture2D> image, const std::string& filePath, Callback OnComplete,
                    Callback OnFailed) override;
  void SaveBytesData(const engine::Bytes& bytes, const std::string& filePath, Callback OnComplete,
                     Callback OnFailed) override;

 private:
  // Shared body of the two savers: png picks PNG, otherwise JPEG at kJpgQuality. The callbacks are
  // used before it returns, so references suffice.
  void SaveImage(const std::shared_ptr<engine::Texture2D>& image, const std::string& filePath, bool png,
                 const Callback& OnComplete, const Callback& OnFailed);
};
