// SPDX-License-Identifier: MIT
// Must not build: the dialogue includes mnk-view above it.
#include "view/summary.h"
