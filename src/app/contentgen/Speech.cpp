/*
 * Turns a text into an audio clip by running an external speech program and waiting for it to
 * finish. The text goes in and the sound comes out through two files in the scratch folder; the
 * sound is then decoded in memory. The call blocks until the program ends.
 */
#include "app/contentgen/Speech.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/Files.h"

extern char** environ;

namespace contentgen {

std::shared_ptr<engine::AudioClip> Speak(const std::string& espeak, const std::string& voice, const std::string& text,
                                         const std::filesystem::path& scratch, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<engine::AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (espeak.empty()) return fail("no speech program");
  // The name depends on the process alone, so calls sharing a scratch folder must run one after
  // the other.
  const std::string stem = "speech-" + std::to_string(::getpid());
  const std::filesystem::path out = scratch / (stem + ".wav"), in = scratch / (stem + ".txt");
  // The text goes in a file, so that no text is ever taken for one of the program's options.
  std::string writeError;
  if (!engine::WriteFileAtomic(in, text, &writeError)) return fail(writeError);
  std::vector<std::string> args = {espeak, "-s",         "150", "-v",       voice.empty() ? "en" : voice,
                                   "-w",   out.string(), "-f",  in.string()};
  std::vector<char*> argv;
  // These pointers reach into the strings of args, which must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns its error code instead of setting errno, and it doesn't search PATH.
  if (int rc = posix_spawn(&pid, espeak.c_str(), nullptr, nullptr, argv.data(), environ); rc != 0)
    return fail(espeak + ": " + std::strerror(rc));
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return fail(std::string("waitpid: ") + std::strerror(errno));
  std::error_code ec;
  std::filesystem::remove(in, ec);
  // Death by a signal counts as failure too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(espeak + " failed on \"" + text + "\"");
  std::string readError;
  auto bytes = engine::ReadBinaryFile(out, &readError);
  std::filesystem::remove(out, ec);
  if (!bytes) return fail(readError);
  std::string decodeError;
  auto clip = engine::AudioClip::Decode(*bytes, "speech", &decodeError);
  // A file that decodes to zero samples is also a failure.
  if (!clip || clip->samples() == 0) return fail("no sound from " + espeak + ": " + decodeError);
  return clip;
}

}  // namespace contentgen
