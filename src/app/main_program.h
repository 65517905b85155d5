// The program's spine: start-up, the MAIN MENU, the FILE menu, shutdown.
#pragma once

namespace clayvane {

int mainProgram();  // returns the exit code, 0
void fileMenu();

}  // namespace clayvane
