// File helpers shared by every layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// Non-empty, not "." or "..", and free of "/", "\\" and NUL. Every name from a server, a
// downloaded document or a stored list passes this before it becomes part of a path.
bool IsPlainFileName(std::string_view name);

// Replaces `path` with `data` atomically: a temporary file in the same folder is written,
// flushed and renamed over the target, so a failed write never leaves a half-written file in
// its place. Returns false and sets `error` on failure (the target is then untouched).
// The temporary is named "<target>.trainsim-tmp-<pid>-<n>"; a process killed mid-write leaves
// it behind, and SweepStaleTempFiles removes it at the next start.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
bool WriteFileAtomic(const std::filesystem::path& path, const Bytes& data, std::string* error = nullptr);

// True for a name WriteFileAtomic gives its temporaries, now ("x.trainsim-tmp-<pid>-<n>") or in
// earlier builds ("x.tmp-<pid>-<n>"); `pid` receives the writer's process id.
bool IsAtomicWriteTempName(std::string_view name, long* pid = nullptr);

// Removes temporaries of interrupted atomic writes from `folder` and the folders below it (down
// to `depth` levels; symbolic links are not followed). Only files of that naming go, and only
// stale ones: their writer process is gone, or it is this process and the file predates it.
// Returns how many were removed.
int SweepStaleTempFiles(const std::filesystem::path& folder, int depth = 4);

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<Bytes> ReadBinaryFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
