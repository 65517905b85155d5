// Time from calling mainProgram on the headless backend until the About panel is drawn and
// the program first waits for input (the empty script ends the run at that first wait).
// Goal: at most 100 ms.
#include <benchmark/benchmark.h>

#include "app/main_program.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"

namespace {

using namespace clayvane;

void startToAboutPanel(benchmark::State& state, const char* script) {
  for (auto _ : state) {
    const auto outcome = headless::runScript(script, [] { return mainProgram(); });
    benchmark::DoNotOptimize(outcome.status);
    // The run must have stopped at the About panel: its light grey face is on the screen.
    if (outcome.status != headless::kStatusScriptMismatch || pagePixel(0, 125, 100) != 7) {
      state.SkipWithError("the run did not stop at the About panel");
      break;
    }
  }
}

void withMouse(benchmark::State& state) {
  startToAboutPanel(state, "mouse on\n");
}
BENCHMARK(withMouse)->Unit(benchmark::kMillisecond);

// Without a mouse the keyboard notice comes first; the panel follows once it is answered.
void withKeyboard(benchmark::State& state) {
  startToAboutPanel(state, "mouse off\nkey o\n");
}
BENCHMARK(withKeyboard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
