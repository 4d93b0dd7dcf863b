// quillstead: the window program.
#include "shell/window_program.h"

int main(int argc, char** argv) {
    return qs::RunWindowProgram(argc, argv);
}
