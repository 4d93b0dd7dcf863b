#include "f/f.h"
