// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The icons of the message list's rows: a folder's icon for folder messages, and for a file
// the icon of its type, found from the name alone through the MIME database and the icon
// theme (the style's standard file and folder icons where the theme has none). Nothing on
// disk is touched. Lookups are cached by name suffix and by MIME type, so a list of a
// million rows costs one database lookup per suffix it shows and one theme lookup per type.
//
// Errors: a name whose type is unknown gets the generic file icon; where even that is
// missing the icon is null and the row is drawn without one.
//
// Threads: GUI thread only (QIcon and the icon theme are not thread-safe).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QIcon>
#include <QMimeDatabase>

namespace qs {

struct MessageRecord;

class FileIcons {
  public:
    FileIcons();
    FileIcons(const FileIcons&) = delete;
    FileIcons& operator=(const FileIcons&) = delete;

    // The icon index of a row: 0 is the folder icon, 1 the generic file icon, the others
    // one per MIME type met so far. Stable for the life of the cache.
    [[nodiscard]] int IconIndex(const MessageRecord& record);
    // The icon at `index`; a null icon for an index the cache does not know.
    [[nodiscard]] const QIcon& Icon(int index) const;
    [[nodiscard]] const QIcon& IconFor(const MessageRecord& record) {
        return Icon(IconIndex(record));
    }

    // How many MIME database lookups the cache has made: one per suffix.
    [[nodiscard]] int TypeLookups() const { return typeLookups_; }
    // How many distinct icons it holds.
    [[nodiscard]] int IconCount() const { return static_cast<int>(icons_.size()); }

  private:
    static constexpr int kFolderIndex = 0;
    static constexpr int kFileIndex = 1;
    // Beyond this many suffixes (a tree of numbered backups, say) further ones are looked
    // up each time instead of growing the cache without bound; only visible rows ask.
    static constexpr std::size_t kMaxSuffixes = 4096;

    [[nodiscard]] int LookUpSuffix(std::string_view suffix);

    QMimeDatabase mimeDatabase_;
    std::vector<QIcon> icons_;
    std::unordered_map<QString, int> indexByType_;
    std::unordered_map<std::string, int> indexBySuffix_;
    QIcon nullIcon_;
    int typeLookups_ = 0;
};

}  // namespace qs
