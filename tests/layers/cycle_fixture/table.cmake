# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Three folders that include each other in a ring, one that only includes the ring, and
# two that include each other.
set(folders a b c d e f)
