// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "d/d.h"

#include "a/a.h"
