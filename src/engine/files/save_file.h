// Reading and crash-safe writing of the player's save files (settings, profiles): a new content
// replaces the old file whole or not at all (platform::ReplaceFile).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads at most `limit` bytes; a longer file fills `bytes` with limit + 1 bytes so callers see the
// wrong size. False when the file cannot be opened or read.
[[nodiscard]] bool ReadSaveFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);

// The whole write in one call; a failure is logged and leaves the old file.
[[nodiscard]] bool WriteSaveFile(const std::string& path, std::span<const uint8_t> bytes);
