// trainsim-contentgen --descriptions DIR --routes DIR --out DIR [--base-url URL] [--espeak PROGRAM]
// Makes the sample store content (see assets/store/README.md). The build runs it; run it by
// hand with --base-url to make the same content for another web server (deploy/README.md).
#include <iostream>
#include <string>
#include <vector>

#include "app/contentgen/ContentGen.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  contentgen::Options o;
  const char* usage =
      "usage: trainsim-contentgen --descriptions DIR --routes DIR --out DIR [--base-url URL] [--espeak PROGRAM]\n";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << usage;
      return 0;
    }
    if (i + 1 >= args.size()) {
      std::cerr << "trainsim-contentgen: " << a << " needs a value\n" << usage;
      return 2;
    }
    const std::string& v = args[++i];
    if (a == "--descriptions")
      o.descriptions = v;
    else if (a == "--routes")
      o.routes = v;
    else if (a == "--out")
      o.out = v;
    else if (a == "--base-url")
      o.baseUrl = v;
    else if (a == "--espeak")
      o.espeak = v;
    else {
      std::cerr << "trainsim-contentgen: unknown option " << a << "\n" << usage;
      return 2;
    }
  }
  if (o.descriptions.empty() || o.routes.empty() || o.out.empty()) {
    std::cerr << usage;
    return 2;
  }
  std::string error;
  std::vector<std::string> notes;
  if (!contentgen::Generate(o, &error, &notes)) {
    std::cerr << "trainsim-contentgen: " << error << "\n";
    return 1;
  }
  for (const auto& n : notes) std::cout << "trainsim-contentgen: " << n << "\n";
  std::cout << "trainsim-contentgen: content in " << o.out.string() << "\n";
  return 0;
}
