// The numeric settings in one table: each row names a field of the settings record, its
// INI key, its default, the values it may take, and where it belongs. Loading, saving,
// resetting, the settings dialog's ranges and the run's record of its switches all walk
// this table, so a setting is described once.
#pragma once

#include <span>

#include "settings/settings.h"

namespace qs {

// Where a setting is stored: with the program settings the user saves on purpose, or with
// the session state saved at every close.
enum class SettingScope { Program, Session };

enum SettingTraits : unsigned {
    kNoTraits = 0,
    // One of the twelve report flags (its field is in ReportFlags).
    kReportFlag = 1u << 0,
    // A switch for careful users: absent from older files, so it is written only when it
    // differs from its default or the file holds its key already.
    kCareful = 1u << 1,
    // Shown with the run's results as one of the switches that decided them.
    kListedWithRun = 1u << 2,
    // The console may change it for one run without touching the settings file.
    kRunMayChange = 1u << 3,
};

struct SettingRow {
    const char* key;
    int Settings::*member;   // null for a report flag
    int ReportFlags::*flag;  // null for any other setting
    int defaultValue;
    int low;   // a value read outside [low, high] gives the default
    int high;  // a switch takes 0 and 1
    SettingScope scope;
    unsigned traits;
    // The path stored after this switch while it is on (a sound, a log); null for none.
    const char* pathKey = nullptr;
    std::string Settings::*path = nullptr;

    constexpr bool Is(SettingTraits trait) const { return (traits & trait) != 0; }
    constexpr bool IsSwitch() const { return low == 0 && high == 1; }
};

// Every row, in the order the keys are written to the INI file.
std::span<const SettingRow> SettingRows();

// The twelve report flags, in the same order.
std::span<const SettingRow> ReportFlagRows();

// The row of `key`; null when no row has it.
const SettingRow* FindSettingRow(const char* key);

int& FieldOf(const SettingRow& row, Settings& settings);
int ValueOf(const SettingRow& row, const Settings& settings);

}  // namespace qs
