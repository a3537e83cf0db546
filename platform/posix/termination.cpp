#include "platform/posix/termination.h"

#include <signal.h>

#include <atomic>

namespace platform::posix {
namespace {

volatile sig_atomic_t requested = 0;

extern "C" void OnTerminationSignal(int) { requested = 1; }

}  // namespace

void CatchTerminationSignals() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // The handler goes after the first signal: a second one ends the program.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &action, nullptr);
}

bool TakeTerminationRequest() {
  if (!requested) return false;
  requested = 0;
  return true;
}

void RequestTermination() { requested = 1; }

}  // namespace platform::posix
