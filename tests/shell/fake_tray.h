// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// A stand-in for the system's tray (the offscreen platform has none): it records what the
// tray icon told it, and a test plays the tray's part through the log (available or not,
// clicks on the icon). GUI thread only.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QString>

#include "gui/tray/tray_icon.h"

namespace qs::test {

// What the stand-in tray was told, shared with the test after the icon owns the tray.
struct FakeTrayLog {
    bool available = true;
    bool visible = false;
    QString tip;
    qint64 iconKey = 0;
    int iconChanges = 0;
    QMenu* menu = nullptr;
    TrayBackend::ActivationHandler activate;
};

class FakeTray final : public TrayBackend {
  public:
    explicit FakeTray(FakeTrayLog& log) : log_(log) {}
    bool IsAvailable() const override { return log_.available; }
    void SetIcon(const QIcon& icon) override {
        log_.iconKey = icon.cacheKey();
        ++log_.iconChanges;
    }
    void SetToolTip(const QString& tip) override { log_.tip = tip; }
    void SetContextMenu(QMenu* menu) override { log_.menu = menu; }
    void SetVisible(bool visible) override { log_.visible = visible; }
    void SetActivationHandler(ActivationHandler handler) override {
        log_.activate = std::move(handler);
    }

  private:
    FakeTrayLog& log_;
};

}  // namespace qs::test
