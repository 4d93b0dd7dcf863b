// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "cli/lf_line_ends.h"

namespace qs {

// Each write is rebuilt in buffer_ and forwarded in one call; a CR ending it waits in heldCr_, so
// "a\r" then "\nb" passes on "a" and "\nb".
void LfLineEnds::Write(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    buffer_.clear();
    // The early return above guarantees a first byte here.
    if (heldCr_ && bytes.front() != '\n') {
        buffer_ += '\r';
    }
    heldCr_ = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r') {
            buffer_ += c;
        } else if (i + 1 == bytes.size()) {
            heldCr_ = true;
        } else if (bytes[i + 1] != '\n') {
            buffer_ += c;
        }
    }
    next_.Write(buffer_);
}

void LfLineEnds::Finish() {
    if (heldCr_) {
        heldCr_ = false;
        next_.Write("\r");
    }
}

}  // namespace qs
