// The FileSystem on the running system (POSIX calls). Listings read each entry's data
// relative to the open folder; nothing follows a symbolic link except GetAttributes,
// CanOpenForReading, MakeWritable and ReadWholeFile, which act on what a path reaches.
// Errors are errno values mapped by ErrorCodeFromErrno. The object holds no state and may
// be shared between threads; the current directory is the process's own.
#pragma once

#include "platform/file_system.h"

namespace qs {

class RealFileSystem final : public FileSystem {
  public:
    [[nodiscard]] bool AllowsSpeculation() const override { return true; }
    ErrorCode FindFirst(const std::string& folder, const std::string& pattern, FindData& first,
                        std::unique_ptr<Listing>& listing) override;
    ErrorCode FindFirstFolder(const std::string& folder, FindData& first,
                              std::unique_ptr<Listing>& listing) override;
    ErrorCode Lookup(const std::string& path, FindData& entry) override;
    ErrorCode GetAttributes(const std::string& path, uint32_t& attributes) override;
    ErrorCode OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override;
    ErrorCode OpenForWriting(const std::string& path, WriteMode mode,
                             std::unique_ptr<OutputFile>& file) override;
    ErrorCode ReadWholeFile(const std::string& path, std::string& contents) override;
    ErrorCode ReplaceFile(const std::string& path, const std::string& contents) override;
    bool CanOpenForReading(const std::string& path) override;
    ErrorCode MakeWritable(const std::string& path) override;
    ErrorCode SetCurrentDirectory(const std::string& path) override;
    ErrorCode GetCurrentDirectory(std::string& path) override;
    ErrorCode FullPath(const std::string& path, std::string& full) override;
    ErrorCode ResolveLinks(const std::string& path, std::string& resolved) override;
    std::vector<std::string> OpticalDiscRoots() override;
};

}  // namespace qs
