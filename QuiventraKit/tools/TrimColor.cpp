/*
 * Reads and writes hex colours and derives readable variants of an accent colour. Luminance feeds
 * contrast, and contrast decides what onColor and readable return. Blending goes through mixed,
 * which both readable and pressed use. The methods return new values and leave the colour they are
 * called on unchanged.
 */
#include "QuiventraKit/tools/TrimColor.h"

#include <algorithm>
#include <cmath>

namespace quiventra {

namespace {

// Undoes the sRGB gamma, since luminance must be summed from linear light; the darkest values use
// a straight line instead of the power curve.
double linear(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

// Accepts six hex digits with or without one leading "#" and ignores white space around them.
// Absent text, any other length (so also the short "#abc" form) and non-hex characters give
// nullopt.
std::optional<TrimColor> TrimColor::fromHex(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    QStringView digits = QStringView(*text).trimmed();
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    if (digits.size() != 6)
        return std::nullopt;
    quint32 rgb = 0;
    for (QChar c : digits) {
        const int value = hexDigit(c);
        if (value < 0)
            return std::nullopt;
        // Each digit pushes the earlier ones up four bits, so six digits fill exactly 24 bits:
        // "2563eb" becomes 0x2563eb.
        rgb = (rgb << 4) | static_cast<quint32>(value);
    }
    return fromRGB(rgb);
}

const QList<std::pair<QString, QString>>& TrimColor::presets() {
    static const QList<std::pair<QString, QString>> list = {
        {QStringLiteral("Lime"), QStringLiteral("#a3e635")},
        {QStringLiteral("Blue"), QStringLiteral("#2563eb")},
        {QStringLiteral("Violet"), QStringLiteral("#7c3aed")},
        {QStringLiteral("Teal"), QStringLiteral("#0d9488")},
        {QStringLiteral("Orange"), QStringLiteral("#ea580c")},
        {QStringLiteral("Rose"), QStringLiteral("#e11d48")},
    };
    return list;
}

QString TrimColor::hexHint() {
    return QStringLiteral("Use # and six letters or numbers, like #2563eb.");
}

QString TrimColor::hex() const {
    // Rounds rather than truncates, so that a byte divided by 255 and multiplied back cannot drop
    // by one through floating-point error.
    const auto byte = [](double c) {
        return static_cast<int>(std::round(c * 255));
    };
    return QString::asprintf("#%02x%02x%02x", byte(m_red), byte(m_green), byte(m_blue));
}

double TrimColor::relativeLuminance() const {
    return 0.2126 * linear(m_red) + 0.7152 * linear(m_green) + 0.0722 * linear(m_blue);
}

// The argument order does not matter. The result runs from 1 for equal luminance to 1.05 / 0.05 =
// 21 for white against black.
double TrimColor::contrast(const TrimColor& a, const TrimColor& b) {
    const double la = a.relativeLuminance(), lb = b.relativeLuminance();
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Picks white or ink, whichever contrasts more, with white winning a tie. If neither reaches 4.5,
// black does: white falling short means a luminance above about 0.183, which gives black at least
// 0.233 / 0.05, about 4.67.
TrimColor TrimColor::onColor() const {
    const double withWhite = contrast(*this, white);
    const double withInk = contrast(*this, ink);
    const TrimColor& candidate = withWhite >= withInk ? white : ink;
    return std::max(withWhite, withInk) >= 4.5 ? candidate : black;
}

// Returns the colour unchanged if it already has enough contrast with the surface; otherwise it
// moves toward white in dark mode or black in light mode.
TrimColor TrimColor::readable(bool dark, double minimumContrast) const {
    const TrimColor& surface = dark ? darkWorstCaseSurface : lightWorstCaseSurface;
    const TrimColor& target = dark ? white : black;
    TrimColor color = *this;
    // Each step covers 8% of the remaining distance, so even 40 steps leave about 0.92^40, or
    // 3.6%, of it. The limit ends the loop when the minimum cannot be met; the result is then the
    // pure target, which may itself fall short of that minimum.
    for (int step = 0; step < 40 && contrast(color, surface) < minimumContrast; ++step)
        color = color.mixed(target, 0.08);
    return contrast(color, surface) >= minimumContrast ? color : target;
}

TrimColor TrimColor::pressed(bool dark) const {
    return mixed(dark ? white : black, 0.12);
}

// An amount of 0 gives this colour and 1 the other; values outside that range are clamped, so a
// blend never overshoots.
TrimColor TrimColor::mixed(const TrimColor& other, double amount) const {
    const double t = clamp01(amount);
    return {m_red + (other.m_red - m_red) * t, m_green + (other.m_green - m_green) * t,
            m_blue + (other.m_blue - m_blue) * t};
}

} // namespace quiventra
