#pragma once
#include "f/f.h"
