// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The tool tips of the main window: the texts that name every box, browse button, the
// message list and every toolbar button, and the one switch that turns all of them on or
// off (the UseTooltips setting). A switched-off tip stays registered, so turning the
// setting on again brings every tip back at once.
//
// Errors: none. GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace qs {

// The tip of a control id or toolbar command number; an empty string when there is none.
[[nodiscard]] QString ToolTipText(int id);

class ToolTips : public QObject {
    Q_OBJECT

  public:
    explicit ToolTips(QObject* parent = nullptr);

    // Gives every widget in `root` (and `root` itself) whose control id has a tip that tip,
    // and registers it. Widgets added later are registered by another call.
    void Attach(QWidget* root);
    // Registers one widget with the tip of `id` (a widget that carries no control id).
    void Add(QWidget* widget, int id);

    // Shows the tips (true) or keeps them hidden (false).
    void SetActive(bool active);
    [[nodiscard]] bool Active() const { return active_; }
    [[nodiscard]] bool Registered(const QWidget* widget) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QList<QPointer<QWidget>> widgets_;
    bool active_ = true;
};

}  // namespace qs
