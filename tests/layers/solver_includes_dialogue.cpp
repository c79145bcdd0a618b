// SPDX-License-Identifier: MIT
// Must not build: the solver includes the dialogue above it.
#include "dialogue/console.h"
