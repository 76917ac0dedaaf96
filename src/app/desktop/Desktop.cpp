#include "app/desktop/Desktop.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "app/desktop/AudioOutput.h"
#include "app/desktop/EventRouter.h"
#include "app/desktop/FrameDrawer.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/KeyBindings.h"
#include "app/desktop/Offscreen.h"
#include "app/desktop/Overlays.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Time.h"
#include "engine/io/Texture2D.h"
#include "engine/render/ScreenCapture.h"

// SDL 2.26 opens a D-Bus connection with its video (screensaver and input-method support) and
// never frees libdbus's read buffer, so a sanitized build's windowed run would end in a leak
// report about a library's memory. Weak, so a test program's own list takes precedence.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions();
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace desktop {

namespace {

bool HasDisplayHint() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* s = std::getenv(v);
    if (s && *s) return true;
  }
  return false;
}

// The last off-screen target, kept while its size stays, so repeated captures reuse fonts and
// textures.
std::unique_ptr<OffscreenTarget>& CachedTarget() {
  static std::unique_ptr<OffscreenTarget> t;
  return t;
}

// Why `file` may not be replaced by a screenshot, or empty when it may: only a regular file
// (or no file yet) is ever replaced. A link is refused rather than replaced or followed, so
// nothing outside the name given is touched.
std::string UnfitTarget(const std::string& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return engine::Str("cannot check it: ", std::strerror(errno));
  }
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link, not a regular file";
  if (S_ISDIR(st.st_mode)) return "it is a folder, not a regular file";
  if (!S_ISREG(st.st_mode)) return "it is a device or other special file, not a regular file";
  return {};
}

// Writes the bytes to a new temporary file beside `file` (created exclusively, never through
// a link planted at its name), then renames it over `file` if that is still fit to replace.
bool WriteScreenshotFile(const std::string& file, const engine::Bytes& data, std::string* error) {
  if (std::string why = UnfitTarget(file); !why.empty()) {
    *error = why;
    return false;
  }
  std::random_device seed;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = engine::Str(file, ".screenshot-tmp-", ::getpid(), "-", seed());
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *error = engine::Str("cannot create a file beside it: ", std::strerror(errno));
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    *error = engine::Str("cannot write it: ", std::strerror(err));
    return false;
  }
  // Checked again: the name may have changed while the picture was written.
  if (std::string why = UnfitTarget(file); !why.empty()) {
    ::unlink(tmp.c_str());
    *error = why;
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    *error = engine::Str("cannot replace it: ", std::strerror(err));
    return false;
  }
  return true;
}

}  // namespace

bool IsAvailable() {
  // Without any display variable SDL would go looking for a console framebuffer; a machine
  // with no display runs headless instead.
  if (!HasDisplayHint()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool ok = SDL_GetNumVideoDisplays() > 0;
  // Kept up when a window follows: shutting SDL's video down unloads the display libraries it
  // opened, and what they keep for the process (their connections) would then show as leaks.
  if (!ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

std::shared_ptr<engine::Texture2D> RenderOffscreen(int width, int height) {
  if (width <= 0) width = engine::Screen::width();
  if (height <= 0) height = engine::Screen::height();
  auto& target = CachedTarget();
  if (!target || target->width() != width || target->height() != height) {
    target.reset();
    target = std::make_unique<OffscreenTarget>(width, height);
  }
  if (!target->ok()) {
    target.reset();
    return nullptr;
  }
  return target->Render();
}

void InstallOffscreenCapture() {
  engine::ScreenCapture::SetFrameSource([] { return RenderOffscreen(); });
  ToastQueue::Get();  // toasts keep their time on screen whether or not a frame is drawn
}

void RemoveOffscreenCapture() {
  engine::ScreenCapture::SetFrameSource({});
  CachedTarget().reset();
}

std::shared_ptr<ScreenshotJob> ScheduleScreenshot(engine::Engine& eng, std::string file, double atSeconds) {
  auto job = std::make_shared<ScreenshotJob>();
  job->file = std::move(file);
  job->atSeconds = atSeconds;
  // A name that can never take the picture fails now, not after a long run.
  if (std::string why = UnfitTarget(job->file); !why.empty()) {
    job->done = true;
    job->error = why;
    engine::Debug::LogError(engine::Str("[Desktop] screenshot ", job->file, " not written: ", why));
    return job;
  }
  ToastQueue::Get();
  eng.AddHook(engine::FramePhase::Draw, [job] {
    // A tiny slack, so "--at 5" is met by the frame that ends at 5 s of 0.02 s steps.
    if (job->done || engine::Time::UnscaledTime() + 1e-9 < job->atSeconds) return;
    job->done = true;
    auto frame = RenderOffscreen();
    if (!frame) {
      job->error = "could not draw the frame off-screen";
    } else {
      engine::Bytes png = frame->EncodeToPNG();
      std::string err;
      if (png.empty()) job->error = "PNG encoding failed";
      else if (!WriteScreenshotFile(job->file, png, &err)) job->error = err;
      else job->written = true;
    }
    if (job->written)
      engine::Debug::Log(engine::Str("[Desktop] screenshot at ", job->atSeconds, " s written to ", job->file));
    else
      engine::Debug::LogError(engine::Str("[Desktop] screenshot ", job->file, " not written: ", job->error));
  });
  return job;
}

int Run(engine::Engine& eng, std::optional<double> seconds) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::Debug::LogError(engine::Str("[Desktop] no window: ", SDL_GetError()));
    return 1;
  }
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const int startW = 1280, startH = 720;
  SDL_Window* window = SDL_CreateWindow(engine::Application::productName().c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, startW, startH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    engine::Debug::LogError(engine::Str("[Desktop] no window: ", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    engine::Debug::LogError(engine::Str("[Desktop] no renderer: ", SDL_GetError()));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }

  InputBridge input;
  auto syncSize = [&] {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_GetWindowSize(window, &ww, &wh);
    engine::Screen::SetResolution(ow, oh);
    input.SetWindowSize(ww, wh);
  };
  syncSize();

  bool drawn = false;
  {
    FrameDrawer drawer(renderer);
    KeyBindings keys;
    EventRouter router(input, keys, syncSize);
    drawer.AddOverlay([&keys](Painter& p, TextDrawer& t) { keys.DrawHelp(p, t); });
    auto drawHook = eng.AddHook(engine::FramePhase::Draw, [&] {
      if (router.minimised()) return;
      drawer.Draw();
      drawn = true;
    });
    InstallOffscreenCapture();
    AudioOutput audio;
    audio.Open(engine::AudioMixer::Get());

    const double start = engine::Time::UnscaledTime();
    engine::Debug::Log("[Desktop] window open; F1 lists the keys");
    eng.RunRealtime([&] {
      if (drawn) SDL_RenderPresent(renderer);
      drawn = false;
      input.AfterFrame();
      keys.AfterFrame();
      SDL_Event e;
      while (SDL_PollEvent(&e)) router.Route(e);
      if (seconds && engine::Time::UnscaledTime() - start >= *seconds - 1e-9) return false;
      return true;
    });

    audio.Close();
    RemoveOffscreenCapture();
    eng.RemoveHook(drawHook);
    if (router.minimised()) engine::Application::SetPause(false);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  // Video stays initialised until the process ends (see IsAvailable).
  return 0;
}

}  // namespace desktop
