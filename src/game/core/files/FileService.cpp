/*
 * Checks, lists, deletes, reads and writes local files through std::filesystem and the engine's
 * whole-file helpers. Operations with callbacks reject bad input first, do the work and report
 * failure through Call. SavePngImage and SaveJpgImage meet in SaveImage, which encodes in memory
 * before it touches the disk; LoadJpgImage goes the other way, from bytes to texture.
 */
#include "game/core/files/FileService.h"

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {
void Call(const IFileService::Callback& cb) {
  if (cb) cb();
}
}  // namespace

void FileService::CreateDirectory(const std::string& path) {
  if (path.empty()) {
    Debug::LogError("Failed To Create Directory Path is null or empty");
    return;
  }
  std::error_code ec;
  // The returned bool is dropped: it is also false when the folder was already there, so it cannot
  // signal failure.
  fs::create_directories(path, ec);
  // There is no failure callback: callers go on and meet the missing folder at their next
  // operation, so the reason is logged here.
  if (ec || !fs::is_directory(path)) {
    Debug::LogError("Failed To Create Directory " + path + ": " + (ec ? ec.message() : "a file of that name is in the way"));
  }
}

bool FileService::FileExist(const std::string& filePath) {
  if (filePath.empty()) {
    Debug::LogError("Failed to fetch file status FilePath is null or empty");
    return false;
  }
  std::error_code ec;
  // Links are followed; a folder, or an error while asking, gives false.
  return fs::is_regular_file(filePath, ec);
}

bool FileService::DirectoryExist(const std::string& filePath) {
  if (filePath.empty()) {
    Debug::LogError("Failed to fetch directory status FilePath is null or empty");
    return false;
  }
  std::error_code ec;
  return fs::is_directory(filePath, ec);
}

void FileService::FileExist(const std::string& directoryPath, const std::string& extension,
                            std::function<void(std::vector<std::string>)> OnSuccess, Callback OnFailed) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!directoryPath.empty() && fs::is_directory(directoryPath, ec)) {
    // An error while stepping ends the loop; names already found are still delivered.
    for (fs::directory_iterator it(directoryPath, ec), end; !ec && it != end; it.increment(ec)) {
      // Kept apart from ec, so an entry whose type cannot be read is skipped and does not end the
      // loop.
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      const std::string name = it->path().filename().string();
      // The size test comes first because the unsigned difference would wrap for a short name.
      // "map.json" with ".json" compares from index 3. Case counts, and an empty extension matches
      // every regular file.
      if (name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        names.push_back(name);
    }
  }
  if (names.empty()) {
    Call(OnFailed);
    return;
  }
  if (OnSuccess) OnSuccess(std::move(names));
}

void FileService::DeleteFile(const std::string& filePath, Callback OnComplete, Callback OnFailed) {
  if (filePath.empty()) {
    Debug::LogError("Failed to delete the file filePath is null or empty");
    Call(OnFailed);
    return;
  }
  // A folder fails here too, since FileExist accepts regular files only; remove would delete an
  // empty one.
  if (!FileExist(filePath)) {
    Call(OnFailed);
    return;
  }
  std::error_code ec;
  // remove returns false with no error code when the file vanished after the check, so both are
  // tested.
  if (!fs::remove(filePath, ec) || ec) {
    // The caller hears of it first, then the reason is logged (as for a missing banner).
    Call(OnFailed);
    Debug::LogError("Failed to delete the file " + (ec ? ec.message() : std::string("the file could not be removed")));
    return;
  }
  Call(OnComplete);
}

void FileService::SaveBytesData(const Bytes& bytes, const std::string& filePath, Callback OnComplete, Callback OnFailed) {
  // Preset for the empty path, where the || skips the write and nothing else fills the text.
  std::string error = "the path is empty";
  // Written atomically: a download cut short never stands in for a whole bundle.
  if (filePath.empty() || !WriteFileAtomic(filePath, bytes, &error)) {
    Debug::LogError("Failed to save the bytes data " + error);
    Call(OnFailed);
    return;
  }
  Call(OnComplete);
}

void FileService::SaveImage(const std::shared_ptr<Texture2D>& image, const std::string& filePath, bool png,
                            const Callback& OnComplete, const Callback& OnFailed) {
  // Doubles as the result: empty after the branches means success, so WriteFileAtomic has to leave
  // a text when it fails.
  std::string error;
  if (filePath.empty()) {
    Debug::LogError("Cant able to save the Image file please provide. A Path to save it.");
    error = "the path is empty";
  } else if (!image || image->width() <= 0 || image->height() <= 0) {
    error = "there is no image to encode";
  } else {
    const Bytes data = png ? image->EncodeToPNG() : image->EncodeToJPG(kJpgQuality);
    if (data.empty()) error = "the image could not be encoded";
    else WriteFileAtomic(filePath, data, &error);
  }
  if (!error.empty()) {
    Debug::LogError("Failed to save the image " + error);
    Call(OnFailed);
    return;
  }
  Call(OnComplete);
}

void FileService::SaveJpgImage(std::shared_ptr<Texture2D> image, const std::string& filePath, Callback OnComplete,
                               Callback OnFailed) {
  SaveImage(image, filePath, false, OnComplete, OnFailed);
}

void FileService::SavePngImage(std::shared_ptr<Texture2D> image, const std::string& filePath, Callback OnComplete,
                               Callback OnFailed) {
  SaveImage(image, filePath, true, OnComplete, OnFailed);
}

void FileService::LoadJpgImage(const std::string& filePath, std::function<void(std::shared_ptr<Texture2D>)> OnSuccess,
                               Callback OnFailed) {
  std::error_code ec;
  if (filePath.empty() || !fs::is_regular_file(filePath, ec)) {
    Call(OnFailed);
    Debug::LogError("Banner is not available at " + filePath);
    return;
  }
  std::string error;
  // A file that passed the check can still fail to be read, so this has its own branch.
  auto bytes = ReadBinaryFile(filePath, &error);
  if (!bytes) {
    Debug::LogError("Failed to load the texture from local storage " + error);
    Call(OnFailed);
    return;
  }
  auto texture = std::make_shared<Texture2D>(2, 2);
  // Bytes that cannot be decoded as an image end here, and the new texture is dropped.
  if (!texture->LoadImage(*bytes)) {
    Call(OnFailed);
    return;
  }
  if (OnSuccess) OnSuccess(std::move(texture));
}
