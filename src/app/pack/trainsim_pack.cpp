// trainsim-pack DIR OUT: builds a content bundle from a folder.
#include <iostream>
#include <string>
#include <vector>

#include "engine/io/BundleWriter.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return engine::PackCommand(args, std::cout, std::cerr);
}
