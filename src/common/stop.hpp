// The one way a run ends early: an exception that carries the exit status.
#pragma once

namespace zvk {

// Thrown to end the run; caught once, by the run driver, which closes the
// log and returns the status.
struct RunStop {
    int status;
};

// Ends the run after an input error whose message has been printed.
[[noreturn]] void stop1();

// Ends the run at a place where the program once made a "plain" stop after a
// failure; a failure never ends with status 0, so this is status 1 as well.
[[noreturn]] void stopAfterFailure();

}  // namespace zvk
