// The program's entry: job name, input file, log, banner, loading, passes.
#pragma once

#include <string>
#include <vector>

namespace zvk {

// Runs zvk with the command-line arguments (without the program name) and
// returns the exit status. Console output goes to io().console; the log,
// the TeX file and the MIDI file are written in the current directory.
int runMain(const std::vector<std::string>& args);

// The job name taken from the arguments (or asked for on the console),
// checked, with a ".zvk" or ".ZVK" ending dropped. Sets isoptim for "-o".
std::string takeJobName(const std::vector<std::string>& args, bool& isoptim);

// Puts every shared record back to its start value.
void resetAllRecords();

}  // namespace zvk
