// The beam writers' records: the beam being opened, each voice's xtuplets and beam state, whether its group is drawn.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

inline constexpr int kBeamNotes = kNotesPerVoice;   // non-rest notes under one beam
inline constexpr int kBeamXtuplets = kNotesPerVoice;  // xtuplets under one beam
inline constexpr int kBeamAnchors = kNotesPerVoice;   // notes of a beam where a later beam continues

// The beam being opened (one for all voices).
struct Comipb {
    int nbmnotes = 0;    // non-rest notes of the beam
    float bmxsum = 0.0f;
    float bmlevsum = 0.0f;
    Table<int, 1, kBeamNotes, "ipbeam"> ipbeam;  // note index of each non-rest note
    float medslope = 0.0f;
};

// Each voice's beam geometry and xtuplets.
struct Comxtup {
    int ixtspare = 0;
    Table<int, 1, kMaxStaves, "lxtupon"> lxtupon;  // the voice is inside an xtuplet being written
    Table2<int, 1, kMaxStaves, 1, kBeamXtuplets, "nxtnotes"> nxtnotes;
    Table<int, 1, kMaxStaves, "levbmstrt"> levbmstrt;
    Table2<int, 1, kMaxStaves, 1, kBeamXtuplets, "nxtprint"> nxtprint;
    Table<int, 1, kMaxStaves, "ixtcur"> ixtcur;
    Table<int, 1, kMaxStaves, "ibmslope"> ibmslope;
    Table<float, 1, kBeamNotes, "xbmnote"> xbmnote;
    Table2<float, 1, kMaxStaves, 1, kBeamXtuplets, "xxtmid"> xxtmid;
    Table<int, 1, kMaxStaves, "nbmanch"> nbmanch;
    Table<int, 1, kMaxStaves, "ibmanch"> ibmanch;
    Table2<int, 1, kMaxStaves, 1, kBeamAnchors, "levanch"> levanch;
};

// The state of each voice's group being opened.
struct Strtmid {
    int ibmspare = 0;
    Table<int, 1, kMaxStaves, "lendflip"> lendflip;
    Table<int, 1, kMaxStaves, "ibmstate"> ibmstate;
};

struct Comdraw {
    Table<int, 1, kMaxStaves, "lbmvisible"> lbmvisible = Table<int, 1, kMaxStaves, "lbmvisible">::filled(1);
};

inline constinit Comipb comipb;
inline constinit Comxtup comxtup;
inline constinit Strtmid strtmid;
inline constinit Comdraw comdraw;

}  // namespace zvk
