/*
 * Defines a small colour value that has no setters and whose constructors keep its components in
 * range, which the contrast arithmetic relies on. The named colours are declared in the class and
 * defined after it, because a class cannot hold constexpr objects of its own type while it is
 * still incomplete. Equality and the hash use the same three components, so colours can be keys in
 * Qt's hash containers.
 */
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace quiventra {

// The user's accent colour as plain components 0...1, with its hex text and the WCAG 2.0 contrast
// arithmetic the design system uses for readable variants.
class TrimColor {
public:
    // A default colour is black.
    constexpr TrimColor() = default;
    // Each component clamped to 0...1.
    constexpr TrimColor(double red, double green, double blue)
        : m_red(clamp01(red)), m_green(clamp01(green)), m_blue(clamp01(blue)) {}
    // 0xRRGGBB; higher bits ignored.
    static constexpr TrimColor fromRGB(quint32 rgb) {
        // Dividing by 255 maps a full byte to exactly 1: 0x2563eb gives 37, 99 and 235 over 255.
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }
    static std::optional<TrimColor> fromHex(const std::optional<QString>& text);

    static const TrimColor white, black, ink, darkWorstCaseSurface, lightWorstCaseSurface;
    // (name, hex) in display order.
    static const QList<std::pair<QString, QString>>& presets();
    static QString hexHint();

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }

    QString hex() const;
    double relativeLuminance() const;
    static double contrast(const TrimColor& a, const TrimColor& b);

    TrimColor onColor() const;
    TrimColor readable(bool dark, double minimumContrast) const;
    TrimColor pressed(bool dark) const;
    TrimColor mixed(const TrimColor& other, double amount) const;

    bool operator==(const TrimColor&) const = default;

private:
    // Negative zero also becomes plain 0, because it compares equal to 0.
    static constexpr double clamp01(double value) { return value <= 0 ? 0 : (value > 1 ? 1 : value); }

    double m_red = 0, m_green = 0, m_blue = 0;
};

inline constexpr TrimColor TrimColor::white{1, 1, 1};
inline constexpr TrimColor TrimColor::black{0, 0, 0};
inline constexpr TrimColor TrimColor::ink = TrimColor::fromRGB(0x09090b);
// The two surfaces that readable() measures against: this one in dark mode, the lighter one below
// in light mode.
inline constexpr TrimColor TrimColor::darkWorstCaseSurface = TrimColor::fromRGB(0x5e5e60);
inline constexpr TrimColor TrimColor::lightWorstCaseSurface = TrimColor::fromRGB(0xb2b2b4);

inline size_t qHash(const TrimColor& color, size_t seed = 0) {
    return qHashMulti(seed, color.red(), color.green(), color.blue());
}

} // namespace quiventra
