#include "app/desktop/Desktop.h"

namespace desktop {

bool IsAvailable() { return false; }
int Run(engine::Engine&, std::optional<double>) { return 1; }

}  // namespace desktop
