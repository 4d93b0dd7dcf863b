// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Renders the About box and help pages, as a person would see them, to PNG files:
//   about_help_screens OUTPUT_FOLDER SUFFIX
// The About box is drawn over a striped background through its window mask, so that what
// is cut away shows. Run it with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2 for 2x.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>

#include "gui/help/about_dialog.h"
#include "gui/help/help_window.h"
#include "screen_files.h"

namespace {

bool Save(const QPixmap& picture, const QString& folder, const QString& name,
          const QString& suffix) {
    return qs::test::SavePicture(picture, {folder, suffix}, name);
}

// The dialog as it shows over other windows: the background where the mask cuts it away.
QPixmap ThroughMask(qs::AboutDialog& dialog) {
    const QPixmap face = dialog.grab();
    QPixmap picture(face.size());
    picture.setDevicePixelRatio(face.devicePixelRatio());
    QPainter painter(&picture);
    const QRect area = dialog.rect();
    painter.fillRect(area, QColor(0xd8, 0xdc, 0xe2));
    painter.setPen(QPen(QColor(0xa8, 0xb0, 0xbc), 3));
    for (int x = -area.height(); x < area.width(); x += 10) {
        painter.drawLine(x, area.height(), x + area.height(), 0);
    }
    painter.setClipRegion(dialog.VisibleRegion());
    painter.drawPixmap(0, 0, face);
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::optional<qs::test::ScreenFolder> where = qs::test::ScreenFolderFrom(argc, argv);
    if (!where) {
        return 2;
    }
    const QString folder = where->folder;
    const QString suffix = where->suffix;
    bool saved = true;

    qs::AboutDialog about;
    about.show();
    QApplication::processEvents();
    saved = Save(ThroughMask(about), folder, QStringLiteral("about"), suffix) && saved;
    saved = Save(about.grab(), folder, QStringLiteral("about-unmasked"), suffix) && saved;
    about.hide();

    qs::HelpWindow help;
    const struct {
        int context;
        const char* name;
    } pages[] = {{qs::helpcontext::kContents, "help-contents"},
                 {qs::helpcontext::kReportPage, "help-settings-report"},
                 {qs::helpcontext::kSummary, "help-summary"}};
    for (const auto& page : pages) {
        if (!help.ShowTopic(page.context)) {
            QTextStream(stderr) << "no page for " << page.context << Qt::endl;
            return 1;
        }
        QApplication::processEvents();
        saved = Save(help.grab(), folder, QString::fromLatin1(page.name), suffix) && saved;
    }
    return saved ? 0 : 1;
}
