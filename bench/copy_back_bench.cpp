// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Copies back every file below SOURCE to the same place below TARGET through the batch
// file operation, one item per file, as a selection of "Target File Not Found" messages
// hands them over; the folders below TARGET must exist. Prints the wall seconds of the
// batch (sync included). Used by copy_back.sh beside `cp -a`.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/file_operation.h"
#include "platform/real_file_system.h"

namespace {

// Answers yes to everything and never cancels; counts the failures.
class QuietUi final : public qs::FileOperationUi {
  public:
    bool ConfirmReplace(qs::FileOperation, const std::vector<qs::ReplaceItem>&) override {
        return true;
    }
    bool ConfirmCreateFolders(const std::vector<std::string>&) override { return true; }
    bool ConfirmDelete(const std::vector<qs::DeleteItem>&) override { return true; }
    void ShowProgress(const qs::OperationProgress&) override {}
    bool Cancelled() override { return false; }
    void ReportError(const qs::OperationError& error) override {
        std::fprintf(stderr, "copy_back_bench: %s %s: %u\n", error.action.c_str(),
                     error.path.c_str(), error.code);
        ++failures;
    }
    int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
        return 2;
    }
    const std::string source = std::filesystem::absolute(argv[1]).lexically_normal().string();
    const std::string target = std::filesystem::absolute(argv[2]).lexically_normal().string();
    std::vector<std::string> from;
    std::vector<std::string> to;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (entry.is_regular_file()) {
            const std::string path = entry.path().string();
            from.push_back(path);
            to.push_back(target + path.substr(source.size()));
        }
    }
    qs::RealFileSystem fs;
    QuietUi ui;
    const qs::ActionRoots roots{source + "/", target + "/"};
    const auto start = std::chrono::steady_clock::now();
    const bool ok = qs::ShellCopyOrMove(fs, roots, qs::FileOperation::Copy, from, to, ui);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%.4f\n", elapsed.count());
    return ok && ui.failures == 0 ? 0 : 1;
}
