// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/list/file_icons.h"

#include <QFileIconProvider>

#include "engine/message_record.h"
#include "platform/path_parts.h"

namespace qs {

namespace {}  // namespace

FileIcons::FileIcons() {
    // The provider's type icons come from the icon theme, else from the style.
    const QFileIconProvider provider;
    icons_.push_back(
        QIcon::fromTheme(QStringLiteral("folder"), provider.icon(QFileIconProvider::Folder)));
    icons_.push_back(
        QIcon::fromTheme(QStringLiteral("text-x-generic"), provider.icon(QFileIconProvider::File)));
}

int FileIcons::IconIndex(const MessageRecord& record) {
    if (record.IsFolder()) {
        return kFolderIndex;
    }
    const std::string_view suffix = SuffixOf(record.path);
    if (suffix.empty()) {
        return kFileIndex;
    }
    const std::string key(suffix);
    if (const auto found = indexBySuffix_.find(key); found != indexBySuffix_.end()) {
        return found->second;
    }
    const int index = LookUpSuffix(suffix);
    if (indexBySuffix_.size() < kMaxSuffixes) {
        indexBySuffix_.emplace(key, index);
    }
    return index;
}

const QIcon& FileIcons::Icon(int index) const {
    if (index < 0 || index >= IconCount()) {
        return nullIcon_;
    }
    return icons_[static_cast<std::size_t>(index)];
}

int FileIcons::LookUpSuffix(std::string_view suffix) {
    ++typeLookups_;
    // By extension only: the database would otherwise open the file to sniff its contents.
    const QString probe = QStringLiteral("x.") +
                          QString::fromUtf8(suffix.data(), static_cast<qsizetype>(suffix.size()));
    const QMimeType type = mimeDatabase_.mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        return kFileIndex;
    }
    if (const auto found = indexByType_.find(type.name()); found != indexByType_.end()) {
        return found->second;
    }
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) {
        icon = QIcon::fromTheme(type.genericIconName());
    }
    // A type the theme has no picture for shares the generic file icon.
    int index = kFileIndex;
    if (!icon.isNull()) {
        index = IconCount();
        icons_.push_back(icon);
    }
    indexByType_.emplace(type.name(), index);
    return index;
}

}  // namespace qs
