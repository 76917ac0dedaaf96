#include <csignal>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"

int main(int argc, char** argv) {
  // A reader that goes away early (`trainsim ... | head`) must not kill the run before its
  // clean shutdown saves progress: writes to the closed pipe just fail instead. A caller that
  // set SIGPIPE to ignored already gets the same.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::RunTrainsim(args);
}
