// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A FileOperationUi for tests: answers the batch's questions as a test sets them, records
// what it was asked and every error reported, and can ask for a cancel after a number of
// progress reports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "actions/file_operation.h"

namespace qs::test {

class RecordingUi final : public FileOperationUi {
  public:
    bool replace = true;
    bool createFolders = true;
    bool deleteAnswer = true;
    // Cancelled() says yes once this many progress reports came (0: never).
    std::size_t cancelAfterProgress = 0;

    std::vector<std::string> replaceAsked;
    std::vector<ReplaceItem> replaceItems;
    std::vector<std::string> foldersAsked;
    std::vector<DeleteItem> deleteAsked;
    std::vector<OperationError> errors;
    std::size_t progressCalls = 0;
    OperationProgress lastProgress;
    // The batch's end, as Ended gave it.
    bool ended = false;
    bool endedCancelled = false;
    OperationProgress endProgress;

    [[nodiscard]] bool ConfirmReplace(FileOperation,
                                      const std::vector<ReplaceItem>& destinations) override {
        for (const ReplaceItem& item : destinations) {
            replaceAsked.push_back(item.path);
        }
        replaceItems.insert(replaceItems.end(), destinations.begin(), destinations.end());
        return replace;
    }
    [[nodiscard]] bool ConfirmCreateFolders(const std::vector<std::string>& folders) override {
        foldersAsked.insert(foldersAsked.end(), folders.begin(), folders.end());
        return createFolders;
    }
    [[nodiscard]] bool ConfirmDelete(const std::vector<DeleteItem>& items) override {
        deleteAsked = items;
        return deleteAnswer;
    }
    void ShowProgress(const OperationProgress& progress) override {
        ++progressCalls;
        lastProgress = progress;
    }
    void Ended(const OperationProgress& progress, bool cancelled) override {
        ended = true;
        endedCancelled = cancelled;
        endProgress = progress;
    }
    [[nodiscard]] bool Cancelled() override {
        return cancelAfterProgress != 0 && progressCalls >= cancelAfterProgress;
    }
    void ReportError(const OperationError& error) override { errors.push_back(error); }

    // The paths of the reported errors, in order.
    [[nodiscard]] std::vector<std::string> ErrorPaths() const {
        std::vector<std::string> paths;
        for (const OperationError& error : errors) {
            paths.push_back(error.path);
        }
        return paths;
    }
};

}  // namespace qs::test
