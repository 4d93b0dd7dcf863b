// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// quillstead: the window program.
#include "gui/main_window/window_program.h"

int main(int argc, char** argv) {
    return qs::RunWindowProgram(argc, argv);
}
