// What the game shows outside its canvases, drawn by the front end over the UI: a full-screen
// ad of the ad stand-in while one is showing, then the toasts posted to the toast sink.
#pragma once

namespace desktop {

class Painter;
class TextDrawer;

void DrawGameOverlays(Painter& painter, TextDrawer& text);

}  // namespace desktop
