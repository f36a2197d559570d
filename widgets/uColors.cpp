// SPDX-License-Identifier: GPL-3.0-or-later
// Contrast by relative luminance, and the searches for the readable colour nearest to a wanted
// one along a line of lightness or a mix.
#include "uColors.h"

#include <algorithm>
#include <cmath>

namespace {

// A little above the limit, so that rounding to 8-bit channels cannot take a colour below it.
constexpr double Target = ReadableContrast + 0.1;
constexpr int Steps = 20;

double Linear(double Channel) {
    return Channel <= 0.04045 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& Color) {
    return 0.2126 * Linear(Color.redF()) + 0.7152 * Linear(Color.greenF()) +
           0.0722 * Linear(Color.blueF());
}

QColor Mix(const QColor& A, const QColor& B, double T) {
    return QColor::fromRgbF(static_cast<float>(A.redF() + (B.redF() - A.redF()) * T),
                            static_cast<float>(A.greenF() + (B.greenF() - A.greenF()) * T),
                            static_cast<float>(A.blueF() + (B.blueF() - A.blueF()) * T))
        .toRgb();
}

// The largest T in [0, 1] for which Make(T) still reads well on Background, by bisection;
// Make(0) must read well.
template <class TMake>
double FurthestReadable(const QColor& Background, TMake Make) {
    double Low = 0;
    double High = 1;
    if (ContrastRatio(Make(High), Background) >= Target)
        return High;
    for (int Step = 0; Step < Steps; ++Step) {
        const double Middle = (Low + High) / 2;
        (ContrastRatio(Make(Middle), Background) >= Target ? Low : High) = Middle;
    }
    return Low;
}

} // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
    const double La = Luminance(A);
    const double Lb = Luminance(B);
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

QColor ReadableOn(const QColor& Wanted, const QColor& Background) {
    if (ContrastRatio(Wanted, Background) >= ReadableContrast)
        return Wanted.toRgb();
    // Black or white, whichever the background is further from, reads best; the hue moves
    // toward it through its own lighter or darker shades.
    const bool DarkBackground = Luminance(Background) < 0.18;
    const QColor Hsl = Wanted.toHsl();
    const float From = Hsl.lightnessF();
    const float To = DarkBackground ? 1.0F : 0.0F;
    const auto Shade = [&](double T) {
        return QColor::fromHslF(Hsl.hslHueF(), Hsl.hslSaturationF(),
                                static_cast<float>(From + (To - From) * T))
            .toRgb();
    };
    // The nearest readable shade: the least T that reads well.
    const double T = 1 - FurthestReadable(Background, [&](double U) { return Shade(1 - U); });
    return Shade(T);
}

QColor GreyedText(const QColor& Text, const QColor& Background) {
    // A palette whose own text does not read on its box greys from a readable shade of it.
    const QColor From = ReadableOn(Text, Background);
    if (ContrastRatio(From, Background) < Target)
        return From;
    return Mix(From, Background,
               FurthestReadable(Background, [&](double T) { return Mix(From, Background, T); }));
}
