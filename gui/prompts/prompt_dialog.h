// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The message dialog (messages and questions), the error dialog (Abort, Retry, Skip) and
// the one-instance notice. Each shows a picture, its text and the buttons its request
// asks for; the id of the button pressed is the result. A details text is shown only on
// demand, in a read-only box that the Details button opens below the buttons and closes
// again, growing and shrinking the dialog by the box's height. Escape does nothing.
// GUI thread only.
#pragma once

#include <QString>

#include "engine/host.h"
#include "gui/common/prompt_window.h"
#include "gui/prompts/prompt_picture.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qs {

enum class PromptTemplate { Message, ErrorMessage, OneInstance };

// The one-instance notice's OK button, which is also its result.
inline constexpr int NoticeOk = 1;

// Control ids of the parts of a prompt.
inline constexpr int PromptPictureId = 1104;
inline constexpr int PromptDetailsBoxId = 1108;
inline constexpr int MessageTextId = 1170;
inline constexpr int ErrorTextId = 1105;
inline constexpr int NoticeTextId = 1103;
inline constexpr int NoticeCountId = 1106;

// What a prompt shows. An empty text or caption keeps the template's; an empty details
// text means none.
struct PromptRequest {
    PromptBitmap bitmap = PromptBitmap::Exclamation;
    QString text;
    QString details;
    QString caption;
    int buttons = 0;
};

class PromptDialog : public PromptWindow {
    Q_OBJECT
  public:
    PromptDialog(PromptTemplate kind, const PromptRequest& request, PromptContext& context,
                 QWidget* owner);

    [[nodiscard]] bool DetailsShown() const;
    // The one-instance notice's count of the starts refused while it is open, shown below
    // its text from the second on.
    void ShowRefusedStarts(int count);

  public Q_SLOTS:
    void reject() override;

  private:
    QPushButton* AddButton(int id, const QString& text, const QString& name);
    QPushButton* AddDetailsButton(const PromptRequest& request);
    // Details are offered when the mask asks for them and there is a text to show.
    static bool Offered(const PromptRequest& request);
    void BuildMessage(const PromptRequest& request);
    void BuildError(const PromptRequest& request);
    void BuildNotice();
    void BuildDetails(const PromptRequest& request);
    QLabel* AddText(int id, const QString& text, int width);
    void ToggleDetails();

    PromptTemplate kind_;
    PromptPicture* picture_ = nullptr;
    QPushButton* details_ = nullptr;
    QPlainTextEdit* detailsBox_ = nullptr;
    QLabel* refusedStarts_ = nullptr;
};

}  // namespace qs
