// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Opens the file manager: at a folder, or at a file's folder with the file selected.
//
// A folder goes to QDesktopServices::openUrl as a file URL. A file goes to the desktop's
// file manager through the freedesktop org.freedesktop.FileManager1.ShowItems D-Bus call;
// when no file manager answers it, its folder is opened instead. Both calls can be
// replaced (tests replace them so that no file manager starts). Paths are bytes: a name
// that is not valid UTF-8 goes into the URL byte for byte (percent-encoded), never
// through a decoding that would change it.
//
// ExplorePath is the Explore commands' rule: a file is shown selected, a folder opened,
// and a path that does not exist is offered to be opened at the current directory
// instead (the question is asked through `openAnyway`).
//
// Errors: what the file manager does with the request is not looked at. Threads: GUI
// thread only; ShowItems is asynchronous, so nothing here waits for the file manager.
#pragma once

#include <functional>
#include <string>

#include <QList>
#include <QString>
#include <QUrl>

class QWidget;

namespace qs {

class FileSystem;
class PromptContext;

// The file URL of an absolute path given as bytes.
[[nodiscard]] QUrl UrlFromPath(const std::string& path);
// The folder an entry lies in ("/" for a name in the root); a folder given with its
// trailing "/" lies in the folder above it.
[[nodiscard]] std::string FolderOfEntry(const std::string& path);

struct FileManagerCalls {
    using OpenUrl = std::function<bool(const QUrl&)>;
    // Shows the items selected and calls `done` with whether a file manager took them.
    using ShowItems = std::function<void(const QList<QUrl>&, std::function<void(bool)> done)>;

    OpenUrl openUrl;
    ShowItems showItems;

    // QDesktopServices::openUrl and the session bus's ShowItems.
    [[nodiscard]] static FileManagerCalls System();
};

class Explorer {
  public:
    explicit Explorer(FileManagerCalls calls = FileManagerCalls::System());

    // `folder` and `file` are absolute paths.
    void OpenFolder(const std::string& folder) const;
    void ShowFile(const std::string& file) const;

  private:
    FileManagerCalls calls_;
};

enum class ExploreOutcome { ShowedFile, OpenedFolder, OpenedCurrentDirectory, Declined };

// `path` is the box's text or a message's path; a relative path is taken from
// `currentDirectory` (the start directory: the program never changes its directory).
// `openAnyway` asks whether to open the current directory instead of a path that does not
// exist; AskOpenAnyway gives the program's prompt for it.
ExploreOutcome ExplorePath(const Explorer& explorer, FileSystem& fs, std::string path,
                           const std::string& currentDirectory,
                           const std::function<bool(const std::string& path)>& openAnyway);

// "The system cannot find the specified path." with the path as details, Yes, No and
// Details, owned by `owner`; true unless the answer is No.
[[nodiscard]] std::function<bool(const std::string&)> AskOpenAnyway(PromptContext& context,
                                                                    QWidget* owner);

}  // namespace qs
