// Reads a job file for the tools: a regular, non-empty file within a size limit, whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pclxl {

// A job is bounded so that a device file or a runaway file cannot exhaust memory.
inline constexpr uint64_t kMaxJobFileBytes = uint64_t(1) << 30;

// False with *err naming the path and the reason (a folder, not a regular file, empty, beyond
// the limit, or a read failure).
bool read_job_file(const std::string& path, std::vector<uint8_t>& out, std::string* err, uint64_t limit = kMaxJobFileBytes);

}  // namespace pclxl
