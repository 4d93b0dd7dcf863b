// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The box calls the comparison thread makes through the GUI host: read, write and select
// the text of the Source, Target and Filter boxes, and record the three texts in their
// recent lists. The main dialog implements them; the GUI host calls them on the window
// thread only.
#pragma once

#include <string>

#include "engine/host.h"

namespace qs {

// The box calls of the host, on the window thread.
class BoxAccess {
  public:
    virtual ~BoxAccess() = default;

    [[nodiscard]] virtual std::string ReadBoxText(Box box) = 0;
    virtual void WriteBoxText(Box box, const std::string& text) = 0;
    // Selects all of the box's text.
    virtual void SelectBoxText(Box box) = 0;
    // Records the three boxes' current texts in their recent lists.
    virtual void UpdateMruLists() = 0;
};

}  // namespace qs
