// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/frame/drop_target.h"

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QUrl>

namespace qs {

namespace {

// Turns a drop into the text for one box in two steps. SingleDroppedItem reduces the dropped data
// to one item and keeps its path as raw bytes; DroppedBoxText then shapes such a path for the box,
// using FilterName for the filter and NetworkRoot for the root of a network path. The caller
// supplies whether the path is a folder, as nothing here looks at the disk.
bool IsNetworkPath(const std::string& path) {
    return path.size() >= 2 && path.compare(0, 2, "//") == 0;
}

// "//server/share/": a server name and a share name, each followed by "/", must be
// there; std::nullopt otherwise.
std::optional<std::string> NetworkRoot(const std::string& path) {
    // The search starts after the leading "//", so the caller must have checked IsNetworkPath
    // first. For "//nas/music/a" the two slashes found are at 5 and 11, and the result is
    // "//nas/music/"; "//nas/music" has no second one and gives none.
    const std::size_t afterServer = path.find('/', 2);
    if (afterServer == std::string::npos || afterServer == 2) {
        return std::nullopt;
    }
    const std::size_t afterShare = path.find('/', afterServer + 1);
    if (afterShare == std::string::npos || afterShare == afterServer + 1) {
        return std::nullopt;
    }
    return path.substr(0, afterShare + 1);
}

std::optional<std::string> FilterName(std::string path) {
    // A dropped folder may end in "/", which would leave no name after the last slash.
    // "/home/docs/" gives "docs"; "/" becomes empty and gives none.
    if (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    if (IsNetworkPath(path)) {
        // A bare share ("//server/share") has no name to filter on.
        const std::size_t afterServer = path.find('/', 2);
        if (afterServer == std::string::npos ||
            path.find('/', afterServer + 1) == std::string::npos) {
            return std::nullopt;
        }
    }
    const std::size_t last = path.rfind('/');
    if (last == std::string::npos || last + 1 >= path.size()) {
        return std::nullopt;
    }
    return path.substr(last + 1);
}

}  // namespace

DroppedItem SingleDroppedItem(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1) {
        return {};
    }
    const QUrl& url = urls.front();
    const QString host = url.host();
    // isLocalFile() looks only at the scheme, so a file URL that names another host must be ruled
    // out by its host.
    const bool local = url.isLocalFile() && (host.isEmpty() || host == QLatin1String("localhost"));
    if (!local) {
        return {DroppedItem::Kind::NonLocal, url.toString().toStdString()};
    }
    // The fully encoded path keeps every byte that is not UTF-8 as a %XX escape.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return {DroppedItem::Kind::Local, bytes.toStdString()};
}

std::optional<std::string> DroppedBoxText(Box box, std::string path, bool isFolder, bool rootOnly) {
    if (path.empty()) {
        return std::nullopt;
    }
    if (box == Box::Filter) {
        return FilterName(std::move(path));
    }
    if (rootOnly) {
        if (IsNetworkPath(path)) {
            return NetworkRoot(path);
        }
        const std::size_t first = path.find('/');
        if (first == std::string::npos) {
            return std::nullopt;
        }
        return path.substr(0, first + 1);
    }
    // back() is valid because an empty path has already returned; "/" keeps its single slash.
    if (isFolder && path.back() != '/') {
        path += '/';
    }
    return path;
}

}  // namespace qs
