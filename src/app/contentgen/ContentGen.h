// Makes the sample store content from the text descriptions in assets/store: the five
// catalogues, a thumbnail and a content bundle per item, the promotion record and its banner,
// the base sound packs, and the static answers of the promoted-liveries query for a stock web
// server. assets/store/README.md lists what is made and where it is served.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Files.h"

namespace contentgen {

struct Options {
  std::filesystem::path descriptions;  // assets/store
  std::filesystem::path routes;        // assets/routes (station names of the announcements)
  std::filesystem::path out;           // the content folder, made anew
  // Written in front of every address; the default placeholder is replaced by the local content
  // server with its own base address when it serves a document.
  std::string baseUrl;
  std::string espeak;  // the speech program; empty: announcements are chimes only
};

// "Wap7 Rajdhani Red" -> "wap7-rajdhani-red": the file name of an item on the server.
std::string Slug(const std::string& title);

// A base address fit to write in front of "/KVR/...": http or https, a host, no query, no
// spaces or quotes; a trailing "/" is dropped. False (and `error`) otherwise.
bool NormaliseBaseUrl(std::string& url, std::string* error);

// Makes the content in a folder beside `out` and puts it in place of `out` only when all of it
// was made, so a failed run leaves the previous content. `notes` tells what was chosen (speech
// or chimes). False with the reason (naming the file and item) in `error`.
bool Generate(const Options& options, std::string* error, std::vector<std::string>* notes = nullptr);

// The file every successful run writes last: the list of the paths the content offers.
constexpr const char* kIndexName = "index.json";

}  // namespace contentgen
