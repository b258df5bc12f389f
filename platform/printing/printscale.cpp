#include "printscale.h"

#include <cmath>

namespace platform {

PrintScale::PrintScale(int horizontalPercent, int verticalPercent, int leftMargin, int rightMargin, int bottomMargin)
    : m_fh(horizontalPercent / 100.0), m_fv(verticalPercent / 100.0), m_left(leftMargin), m_right(rightMargin),
      m_bottom(bottomMargin)
{
}

int PrintScale::scaled(double factor, int coordinate)
{
    if (factor == 0 || coordinate == 0 || !std::isfinite(factor))
        return 0;
    // factor = mantissa × 2^exponent with a 53-bit whole mantissa: the product of two whole
    // numbers is exact in 128 bits, and the shift cuts it toward zero.
    int exponent = 0;
    const double fraction = std::frexp(factor, &exponent); // factor = fraction × 2^exponent
    const auto mantissa = static_cast<__int128>(std::ldexp(fraction, 53));
    exponent -= 53;
    __int128 product = mantissa * coordinate;
    const bool negative = product < 0;
    if (negative)
        product = -product;
    if (exponent >= 0)
        product <<= exponent;
    else
        product = -exponent >= 127 ? 0 : product >> -exponent;
    return static_cast<int>(negative ? -product : product);
}

} // namespace platform
