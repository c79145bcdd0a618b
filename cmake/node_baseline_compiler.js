// SPDX-License-Identifier: MIT
// A run of mnk takes a millisecond of code: its module is compiled once, by
// Node's baseline compiler, and never again by the optimising one, whose
// work on the hot loops of a large fit would cost the run more than it saves
// (the largest fit: 1.3 times Node's own start with it, 1.1 without).
require('v8').setFlagsFromString('--liftoff-only');
