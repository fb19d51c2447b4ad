// The first pass's scanner branches for macro commands "M" and MIDI command
// strings "I".
#pragma once

namespace zvk {

// The "M" that begins a symbol has just been read: checks the macro command
// and records, saves or starts playing a macro.
void scanMacroCommand();

// The "I" that begins a symbol has just been read: MIDI is turned on for
// the run and the command string is checked and its settings stored.
void scanMidiCommand();

}  // namespace zvk
