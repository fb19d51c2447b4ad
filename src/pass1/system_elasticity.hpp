// How far each system flattens its spacing function so that its shortest notes keep a minimum width.
#pragma once

namespace zvk {

// One system as the elasticity step sees it.
struct SystemSpace {
    int ibarfirst = 1;       // first bar of the system
    int nbars = 1;           // bars of the system
    float wdispsys = 0.0f;   // width in points left to the elastic part
    float elsysbar = 0.0f;   // summed elastic lengths of the bars, bar-line spaces included
    float elkeys = 0.0f;     // elastic allowance of key changes
};

// What the step decides besides the spacing function (flatexp and flatscal of comeon).
struct SystemSpacing {
    float elsys = 0.0f;     // elastic length of the notes under the system's spacing function
    float ptperel1 = 0.0f;  // points per elastic unit
};

// Sets comeon for the system and returns its elastic length and points per
// elastic unit. wspcur is the "W" value in force (-1 before any system); the
// system's bars may replace it and it carries over to the next system.
SystemSpacing systemElasticity(const SystemSpace& sys, float& wspcur);

// Solves for the exponent at which the shortest unsqueezed interval, spaced
// with feon, is exactly the minimum width; result in comeon. On failure it
// says so and leaves plain square-root spacing.
void findeonk(int isegfirst, int iseglast, float wratio, float elrule, float tminsys, float tmaxsys,
              float flatguess);

}  // namespace zvk
