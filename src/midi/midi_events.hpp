// The MIDI event writers the second pass calls: conductor events and the note encoder.
#pragma once

#include "midi/conductor_events.hpp"
#include "midi/note_events.hpp"
