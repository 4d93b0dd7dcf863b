// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What every screenshot program shares: its two arguments (the output folder and the scale
// suffix, "1x" or "2x") and writing one picture there as NAME-SUFFIX.png, said on standard
// output. GUI thread only.
#pragma once

#include <QPixmap>
#include <QString>
#include <optional>

namespace qs::test {

struct ScreenFolder {
    QString folder;
    QString suffix;
};

// The folder and suffix from `argv`, with the folder made; nothing, with the usage on
// standard error, when the arguments are not the two.
[[nodiscard]] std::optional<ScreenFolder> ScreenFolderFrom(int argc, char** argv);

// Writes `picture` as NAME-SUFFIX.png in the folder; false when it could not be written.
bool SavePicture(const QPixmap& picture, const ScreenFolder& where, const QString& name);

}  // namespace qs::test
