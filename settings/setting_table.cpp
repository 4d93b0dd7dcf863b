#include "settings/setting_table.h"

namespace qs {

namespace {

// The report flags are one block, so that ReportFlagRows covers them all and nothing else.
constexpr bool ReportFlagsAreOneBlock() {
    for (std::size_t i = 0; i < kSettingRows.size(); ++i) {
        const bool inBlock =
            i >= setting_rows::kFirstReportRow && i < setting_rows::kFirstReportRow + 12;
        if (kSettingRows[i].Is(kReportFlag) != inBlock ||
            (kSettingRows[i].flag != nullptr) != inBlock) {
            return false;
        }
    }
    return true;
}
static_assert(ReportFlagsAreOneBlock());

}  // namespace

const SettingRow* FindSettingRow(std::string_view key) {
    for (const SettingRow& row : kSettingRows) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

int& FieldOf(const SettingRow& row, Settings& settings) {
    return row.flag != nullptr ? settings.report.*row.flag : settings.*row.member;
}

int ValueOf(const SettingRow& row, const Settings& settings) {
    return row.flag != nullptr ? settings.report.*row.flag : settings.*row.member;
}

}  // namespace qs
