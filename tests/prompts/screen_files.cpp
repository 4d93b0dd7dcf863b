// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "screen_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace qs::test {

// Turns a screenshot program's command line into an output place, then saves each picture there
// and reports the outcome. The result of making the folder is not kept, so a folder that could not
// be made first shows as a failed save.
std::optional<ScreenFolder> ScreenFolderFrom(int argc, char** argv) {
    if (argc != 3) {
        const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
        QTextStream(stderr) << "usage: " << program << " OUTPUT_FOLDER SUFFIX" << Qt::endl;
        return std::nullopt;
    }
    ScreenFolder where{QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])};
    QDir().mkpath(where.folder);
    return where;
}

bool SavePicture(const QPixmap& picture, const ScreenFolder& where, const QString& name) {
    // With folder "out", name "find" and suffix "2x" the path is out/find-2x.png. No format is
    // passed to save, so Qt takes it from the extension.
    const QString path = where.folder + QLatin1Char('/') + name + QLatin1Char('-') + where.suffix +
                         QStringLiteral(".png");
    const bool saved = picture.save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << Qt::endl;
    return saved;
}

}  // namespace qs::test
