// SPDX-License-Identifier: MIT
// UncheckedReal: the operations of ExtendedReal with the same results bit for
// bit, inline and without a check of their own. A fault (invalid operation,
// division by zero, overflow) does not stop the computation: it is only
// recorded, sticky, in the fault record. A caller clears the record, runs a
// whole computation unchecked and, when a fault was recorded, runs it again
// from its intact inputs with the checked operations, which raise the first
// fault at its statement. Only for computations whose inputs are finite: there
// a result beyond the format or a NaN is always a recorded fault. Also for
// computations that cannot fault at all, which need no record.
//
// The build chooses the implementation, as it chooses ExtendedReal's.
#pragma once

#if MNK_SOFT_EXTENDED
#include "extended/unchecked_soft.h"
#else
#include "extended/unchecked_x87.h"
#endif
