// The final TeX file: the body copied with the header's literal TeX, the extra inputs, the figure drops and the deferred values.
#pragma once

#include <string>

namespace zvk {

// Writes <outpathq(1:lenoutpath)><jobnameq(1:lenjob)>.tex from the body and
// the other scratch files, replacing every placeholder of the writers by
// its value in body order.
void askfig(const std::string& outpathq, int lenoutpath, const std::string& jobnameq, int lenjob, int lfigon,
            bool ishdrtex);

// Replaces the space-amount placeholder that begins at column iask (1-based)
// of linetexq by "\ast{" + the amount + "}"; the rest of the line follows.
void putast(float astv, int iask, std::string& linetexq);

// Writes the hard-space placeholder line "\xardspace{    pt}%" to the body
// (while TeX is written), marked as the driver's own.
void writeHardSpacePlaceholder();

}  // namespace zvk
