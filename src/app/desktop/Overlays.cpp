#include "app/desktop/Overlays.h"

#include "app/desktop/Painter.h"
#include "app/desktop/TextDrawer.h"

namespace desktop {

void DrawGameOverlays(Painter&, TextDrawer&) {}

}  // namespace desktop
