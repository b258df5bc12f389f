#pragma once

namespace platform {

// The geometry of the documents drawn on the letterhead: a page coordinate is placed at the
// product of its percent scale and the coordinate, cut toward zero. The factor is the setting / 100
// as a double, and the product is formed exactly from that double, so that a factor such as 1.15,
// which a double holds just below 1.15, places 60 at 68, not at 69 as a rounded double product
// would. Margins are device units, never scaled.
class PrintScale {
public:
    PrintScale(int horizontalPercent, int verticalPercent, int leftMargin = 0, int rightMargin = 0,
               int bottomMargin = 0);

    // Trunc(factor × coordinate) of the exact product.
    static int scaled(double factor, int coordinate);

    double horizontalFactor() const { return m_fh; }
    double verticalFactor() const { return m_fv; }
    int leftMargin() const { return m_left; }
    int rightMargin() const { return m_right; }
    int bottomMargin() const { return m_bottom; }

    int x(int designX) const { return scaled(m_fh, designX); } // [X]
    int y(int designY) const { return scaled(m_fv, designY); } // [Y]
    int left(int designX) const { return x(designX) + m_left; }   // [X] + left margin
    int right(int designX) const { return x(designX) - m_right; } // [X] - right margin
    int bottom(int designY) const { return y(designY) - 4 * m_bottom; } // a bottom line

private:
    double m_fh;
    double m_fv;
    int m_left;
    int m_right;
    int m_bottom;
};

} // namespace platform
