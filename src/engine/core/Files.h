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
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
bool WriteFileAtomic(const std::filesystem::path& path, const Bytes& data, std::string* error = nullptr);

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<Bytes> ReadBinaryFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
