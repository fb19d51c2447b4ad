// The integer part of a real's common logarithm, as the bar-count comment sizes its number's field.
#pragma once

namespace zvk {

// max(0, integer part of log10(x)), the logarithm worked out in double on x
// and rounded to a real before its integer part is taken.
int decimalExponentComputed(float x);

// The same, found for 0 < x < 10^9 among the reals at which it steps up.
int decimalExponent(float x);

}  // namespace zvk
