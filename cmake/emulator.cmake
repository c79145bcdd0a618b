# SPDX-License-Identifier: MIT
# The emulator a cross build runs its programs under: the given words behind
# tests/emulator_run.sh, which tells an emulator's own start failure from a
# failure of the program (and starts the program once more after one), and
# records every start and restart in MNK_EMULATOR_LOG. CTest runs the test
# programs so, and the tests that start mnk themselves take the same words.
set(MNK_EMULATOR_LOG ${CMAKE_BINARY_DIR}/emulator-starts.log CACHE FILEPATH
  "Where the emulator's starts and restarts are recorded")
function(mnk_set_emulator)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/emulator_run.sh ${MNK_EMULATOR_LOG} ${ARGN}
    PARENT_SCOPE)
endfunction()
