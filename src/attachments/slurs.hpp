// Slurs and ties at a note, in font form and in PostScript form, and the end of a grace group's slur.
#pragma once

#include <string>

namespace zvk {

// The slur and tie records of note inote of the current voice (staff iv,
// line kvinst of it); levslurtop gets the level of an upward slur point.
void doslur(int levnote, int inote, int iv, int kvinst, bool lbmopen, int levmid, std::string& texlineq,
            int& lentexln, char ulbeam, int& levslurtop, float durpos);
void dopsslur(int levnote, int inote, int iv, int kvinst, bool lbmopen, int levmid, std::string& texlineq,
              int& lentexln, char ulbeam, int& levslurtop, float durpos);

void endslur(bool isstemup, bool isgrdown, int levnote, int ilevadj1, int islurno, int ilevadj2, int levmid,
             std::string& texlineq, int& lentexln, bool fontslur);

}  // namespace zvk
