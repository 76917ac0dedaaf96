// The local content server: stands in for the maker's web server on a loopback address.
// GET serves the files of its content folders at their paths ("/KVR/LocomotiveApi.php" is the
// file KVR/LocomotiveApi.php; the query is ignored), the first folder that has the file winning;
// "/" itself answers a short text, so the default reachability probe (the base address) reads
// online. In the JSON documents it serves (".php", ".json", ".dat", up to the game's document
// cap) every kBaseUrlPlaceholder is replaced by the server's own base address, so generated
// catalogues carry absolute addresses that point back at this server whatever its port.
// Two GETs are answered by code rather than files:
//   "/KVR/FetchSpecificDlc.php?type=both&loco_id=L&coach_id=C": the liveries of those ids from
//     the locomotive and coach catalogues, as {"locomotive":{"title","thumbnailUrl","bundleUrl",
//     "TrainIndex":"1"},"coach":{...}} ("locomotive" or "coach" as the type: that member only);
//     400 for a missing or non-numeric id or an unknown type, 404 for an id no catalogue has;
//   "/InAppMessagingImpressions.php?id=N": {"status":"ok"}, the impression logged as below
//     with "query" in place of "fields".
// A form POST to any path is appended as one JSON line to the file "posts.jsonl" in the first
// content folder:
//   {"time":"2026-01-01T00:00:00Z","path":"/KVR/TnvVornexReview.php","fields":{"k":"v",...}}
// ("fields" for a url-encoded or multipart form, else "body" with the text). Each line is one
// append of its own, so servers sharing a folder never interleave lines. A POST body is capped
// at 1 MiB as it arrives decoded, whatever its framing (length, chunked, gzip): a larger one is
// refused with 413 and not logged; one that takes longer than 10 s is refused with 408.
// A path with a "." or ".." segment, a backslash or a NUL, or one that leads outside the
// folder through a link, is answered 404 and never read. Runs on its own threads: one request
// per connection, a pool of workers large enough that a few slow clients leave room for others,
// and clients that stay silent for 2 s are dropped.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ContentServer {
 public:
  static constexpr const char* kPostLogName = "posts.jsonl";
  // Answered with a PNG the server draws itself when the folder has no such file: the picture
  // of the sample campaign in InAppMessaging.php.
  static constexpr const char* kSamplePicturePath = "/InAppMessaging/Sample.png";
  // Stands for the server's base address in the documents it serves (see above).
  static constexpr const char* kBaseUrlPlaceholder = "@BASE_URL@";

  explicit ContentServer(std::filesystem::path contentDir);
  // Several folders served as one, looked up in order; the first holds the POST log. A later
  // folder that does not exist is left out.
  explicit ContentServer(std::vector<std::filesystem::path> contentDirs);
  ~ContentServer();  // stops
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Listens on 127.0.0.1:port (0: a free port) and serves in the background. False (with the
  // reason in `error`) when the folder is missing or the port cannot be bound.
  bool Start(int port = 0, std::string* error = nullptr);
  void Stop();
  bool running() const;

  int port() const;
  // "http://127.0.0.1:PORT"
  std::string baseUrl() const;
  // The first content folder (the one with the POST log), and all of them.
  const std::filesystem::path& contentDir() const { return roots_.front(); }
  const std::vector<std::filesystem::path>& contentDirs() const { return roots_; }

  // The file a request path maps to, or empty when the path is refused (see above). The file
  // need not exist.
  static std::filesystem::path Resolve(const std::filesystem::path& root, const std::string& requestPath);

 private:
  struct Impl;
  std::vector<std::filesystem::path> roots_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
