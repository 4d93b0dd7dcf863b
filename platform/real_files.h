// Opening files on the running system for reading and writing. Reading never blocks on a
// FIFO, socket or device (they are refused) and reads a symbolic link as its own data (the
// link text), never what it points to. Writing is exclusive among writers (flock). Sizes and
// positions are 64-bit. Each open file is used by one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace qs {

ErrorCode OpenRealInput(const std::string& path, std::unique_ptr<InputFile>& file);

ErrorCode OpenRealOutput(const std::string& path, WriteMode mode,
                         std::unique_ptr<OutputFile>& file);

// Reads the whole of an existing regular file (links followed).
ErrorCode ReadRealFile(const std::string& path, std::string& contents);

// Writes `contents` to a temporary file beside `path`, syncs it and renames it over `path`;
// on any failure the temporary file is removed and `path` is left as it was.
ErrorCode ReplaceRealFile(const std::string& path, const std::string& contents);

}  // namespace qs
