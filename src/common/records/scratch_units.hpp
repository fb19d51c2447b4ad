// The scratch files that pass data from one part of a run to another.
#pragma once

#include "common/scratch_file.hpp"

namespace zvk {

inline ScratchFile handoverFile;    // the first pass's layout, read by the second pass
inline ScratchFile figuresFlagFile; // one record: figure drops on (1) or off (0)
inline ScratchFile headerTexFile;   // the header's literal TeX, for the top of the TeX file
inline ScratchFile bodyFile;        // the TeX body, written record by record by the second pass
inline ScratchFile literalTexFile;  // literal TeX that follows the preamble's "readmod" line
inline ScratchFile figureDropFile;  // the figure-drop macro: its opening line and one "\figdrop=" line per system

}  // namespace zvk
