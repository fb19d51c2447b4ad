// Arpeggios, breath marks and caesuras, figures, user shifts and dot shifts.
#pragma once

#include <string>

namespace zvk {

void putarp(float tnote, int ivx, int inote, int levpitch, int levmid, std::string& texlineq, int& lentexln);
void putcb(int ivx, int inote, std::string& cbmacq, int& lencb);
void putfig(int ifigln, int& ifigno, float xfigoff, int& lfigpend, std::string& texlineq, int& lentexln);
void putshft(int ivx, bool isshstart, std::string& texlineq, int& lentexln);
void dotmov(float dotdy, float dotdx, std::string& texlineq, int& lentexln, int isdbldot);

}  // namespace zvk
