// One message of the list: the path it is about, its text (beginning with a space), the
// arrival key (n + 1 for a file, -(n + 1) for a folder, n being its row), an icon index,
// its EventFlags and the source and target entry data (zero when it has none).
#pragma once

#include <cstdint>
#include <string>

#include "platform/find_data.h"

namespace qs {

struct MessageRecord {
    std::string path;
    std::string message;
    int32_t sequenceKey = 0;
    int32_t iconIndex = 0;
    uint32_t eventFlags = 0;
    EntryData source;
    EntryData target;

    [[nodiscard]] bool IsFolder() const { return sequenceKey < 0; }
};

}  // namespace qs
