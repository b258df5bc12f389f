#pragma once
#include <cmath>

namespace platform {

// Rounds to the nearest whole number, halves to the even neighbour (2.5 → 2,
// 3.5 → 4, −2.5 → −2). qRound, std::round and QRectF::toRect round halves away from zero.
inline double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode rounds halves to even
}

inline int roundToInt(double value)
{
    return int(std::nearbyint(value));
}

} // namespace platform
