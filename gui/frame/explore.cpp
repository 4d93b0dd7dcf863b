// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/explore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QStringConverter>

#include "engine/host.h"
#include "engine/path_validation.h"
#include "gui/prompts/show_prompt.h"
#include "platform/path_limits.h"
#include "platform/path_parts.h"

namespace qs {

namespace {

// Opens the file manager for a path from a box, at a folder or with a file shown in it.
// ExplorePath classifies the path, makes it absolute and hands it to Explorer, which turns it into
// a URL and uses the two functions in FileManagerCalls. ShowFile asks over the session bus first
// and falls back to opening the file's folder when that fails. A path found invalid leads to a
// question, and on a yes to the current directory instead.
constexpr char kFileManagerService[] = "org.freedesktop.FileManager1";
constexpr char kFileManagerPath[] = "/org/freedesktop/FileManager1";
constexpr char kShowItems[] = "ShowItems";

// The decoded text is not used, but decoding must happen before hasError() can tell anything.
// Stateless makes a sequence cut off at the end an error instead of the start of a next call's
// input.
bool IsValidUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

// `done` runs once: at once with false when there is no session bus, otherwise later from the
// event loop when the reply or an error arrives.
void ShowItemsOnSessionBus(const QList<QUrl>& items, std::function<void(bool)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QStringList uris;
    for (const QUrl& item : items) {
        uris.append(QString::fromLatin1(item.toEncoded()));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kFileManagerService), QString::fromLatin1(kFileManagerPath),
        QString::fromLatin1(kFileManagerService), QString::fromLatin1(kShowItems));
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         done(!finished->isError());
                         // The watcher has no parent and so frees itself here; deleteLater() is
                         // needed because its own signal is still being delivered.
                         finished->deleteLater();
                     });
}

std::string Absolute(const std::string& path, const std::string& currentDirectory) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return JoinPath(currentDirectory, path);
}

}  // namespace

QUrl UrlFromPath(const std::string& path) {
    if (IsValidUtf8(path)) {
        return QUrl::fromLocalFile(QString::fromStdString(path));
    }
    // Percent-encoding the bytes themselves keeps every byte of the name.
    const QByteArray bytes(path.data(), qsizetype(path.size()));
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"),
                             QUrl::StrictMode);
}

std::string FolderOfEntry(const std::string& path) {
    std::string_view entry = path;
    // Without this a folder's trailing slash would count as the end of its parent part. Stopping
    // at one character keeps "/" itself.
    while (entry.size() > 1 && entry.back() == '/') {
        entry.remove_suffix(1);
    }
    return FolderOf(entry);
}

FileManagerCalls FileManagerCalls::System() {
    return {[](const QUrl& url) { return QDesktopServices::openUrl(url); }, ShowItemsOnSessionBus};
}

Explorer::Explorer(FileManagerCalls calls) : calls_(std::move(calls)) {}

void Explorer::OpenFolder(const std::string& folder) const {
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    calls_.openUrl(UrlFromPath(trimmed));
}

void Explorer::ShowFile(const std::string& file) const {
    const QUrl folder = UrlFromPath(FolderOfEntry(file));
    // The callback holds copies of openUrl and the folder URL rather than `this`, because the
    // reply may come after the Explorer is gone.
    calls_.showItems({UrlFromPath(file)}, [openUrl = calls_.openUrl, folder](bool shown) {
        if (!shown) {
            openUrl(folder);
        }
    });
}

ExploreOutcome ExplorePath(const Explorer& explorer, FileSystem& fs, std::string path,
                           const std::string& currentDirectory,
                           const std::function<bool(const std::string& path)>& openAnyway) {
    // Copied before validation is given `path`, so that the question names the path just as the
    // caller passed it.
    const std::string given = path;
    switch (ValidatePathQuiet(fs, path, kPathMaxChars)) {
        case PathKind::File:
            explorer.ShowFile(Absolute(path, currentDirectory));
            return ExploreOutcome::ShowedFile;
        case PathKind::Folder:
            explorer.OpenFolder(Absolute(path, currentDirectory));
            return ExploreOutcome::OpenedFolder;
        case PathKind::Invalid:
            break;
    }
    if (!openAnyway(given)) {
        return ExploreOutcome::Declined;
    }
    explorer.OpenFolder(currentDirectory.empty() ? std::string("/") : currentDirectory);
    return ExploreOutcome::OpenedCurrentDirectory;
}

std::function<bool(const std::string&)> AskOpenAnyway(PromptContext& context, QWidget* owner) {
    // `context` is captured by reference and `owner` as a plain pointer, so both must outlive the
    // returned function.
    return [&context, owner](const std::string& path) {
        const int answer = ShowPrompt(
            context, "The system cannot find the specified path.\r\nOpen the file manager anyway?",
            &path, owner, PromptYes | PromptNo | PromptDetails, "Quillstead - Path Error");
        return answer != PromptNo;
    };
}

}  // namespace qs
