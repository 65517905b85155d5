// clayvane in a browser tab (web backend): drive C: is the folder kept in the browser's
// storage; the program ends with exit so that its status survives the yielding runtime, after
// the page has been told that it ended.
#include <cstdio>
#include <cstdlib>

#include "app/main_program.h"
#include "platform/graphics.h"
#include "platform/program.h"
#include "platform/web/web.h"

int main() {
  if (!clayvane::web::startPage()) {
    clayvane::writeConsoleLine("clayvane: the browser's storage cannot be opened");
    clayvane::web::showEnded(1);
    std::exit(1);
  }
  int status = 0;
  try {
    status = clayvane::mainProgram();
  } catch (const clayvane::ProgramExit& exit) {
    if (!exit.message.empty()) std::fprintf(stderr, "%s\n", exit.message.c_str());
    clayvane::closegraph();
    status = exit.status;
  }
  clayvane::web::showEnded(status);
  std::exit(status);
}
