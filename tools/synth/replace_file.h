#pragma once

#include <filesystem>
#include <string>

namespace tw::synth {

// Writes `bytes` to `file` through a temporary beside it and a rename, so a build stopped
// half-way never leaves a cut clip that looks finished. False with `error` on failure.
bool ReplaceFile(const std::filesystem::path& file, const std::string& bytes, std::string& error);

}  // namespace tw::synth
