#pragma once
#include "e/e.h"
