// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The confirmation dialog: a question picture centred over a centred question, and Yes
// and No. Its result is ConfirmYes or ConfirmNo; Escape counts as No, while the close box
// and Alt+F4 do nothing. GUI thread only.
#pragma once

#include <QString>

#include "gui/common/prompt_window.h"
#include "gui/prompts/prompt_picture.h"

namespace qs {

inline constexpr int ConfirmYes = 6;
inline constexpr int ConfirmNo = 7;
inline constexpr int ConfirmTextId = 1103;
inline constexpr int ConfirmPictureId = 1104;

class ConfirmDialog : public PromptWindow {
    Q_OBJECT
  public:
    ConfirmDialog(PromptBitmap bitmap, const QString& text, PromptContext& context, QWidget* owner);

  public Q_SLOTS:
    void reject() override;
};

}  // namespace qs
