#pragma once
// A request to end the program from outside (SIGTERM, SIGHUP, SIGINT), taken
// like the close box: the back ends close every top window, so that the
// program ends its own way and restores what it changed. A second such
// signal ends the program at once.
namespace platform::posix {

// Installs the handlers (once per process).
void CatchTerminationSignals();

// True once for each request that came since the last call.
bool TakeTerminationRequest();

// Makes a request as a signal would (for tests).
void RequestTermination();

}  // namespace platform::posix
