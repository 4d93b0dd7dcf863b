// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#pragma once
#include "c/c.h"
