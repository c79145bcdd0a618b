#include "dialogue/outer_frame.h"

#include "dialogue/driver.h"

int RunGuarded(Console& console, FitWorkspace& w) {
  try {
    RunDialogue(console, w);
    return 0;
  } catch (const ProgramFailure&) {
    console.Flush();
    return 1;
  }
}
