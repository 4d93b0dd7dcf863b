// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Reading the system's mount table: the mount points of optical-disc file systems
// (iso9660 and udf), in mount order. Pure parsing; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qs {

// From the text of /proc/self/mountinfo.
[[nodiscard]] std::vector<std::string> OpticalMountPointsFromMountInfo(std::string_view text);

// From the text of /proc/mounts (the older layout: source, mount point, type, ...).
[[nodiscard]] std::vector<std::string> OpticalMountPointsFromMounts(std::string_view text);

}  // namespace qs
