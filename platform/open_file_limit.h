// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// The walk keeps one folder listing open per depth, so a deep tree needs as many open
// files as it has levels; the usual soft limit (1,024) is below what the path limit
// allows (about 2,000 levels of one-letter folders).
#pragma once

namespace qs {

// Raises this process's soft limit on open files to its hard limit. Returns false when
// the limits cannot be read or changed; the limit is then left as it was.
bool RaiseOpenFileLimit();

}  // namespace qs
