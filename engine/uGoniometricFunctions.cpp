// SPDX-License-Identifier: GPL-3.0-or-later
// The goniometric library: pi, the circular and hyperbolic functions and their
// inverses, with angles in the process-wide unit.
#include "uGoniometricFunctions.h"

#include "uLibraries.h"
#include "uNamespace.h"

#include <cmath>
#include <numbers>

TGoniometricFormat GoniometricFormat = gfRad;

namespace {

// Radians per unit, each the extended value nearest to the exact factor; literals,
// because dividing the rounded pi would round twice.
long double RadiansPerUnit(TGoniometricFormat Format) {
    switch (Format) {
    case gfRad:
        return 1;
    case gfGrad:
        return 0.015707963267948966192313216916397514420985846996876L;
    case gfCycle:
        return 2 * std::numbers::pi_v<long double>;
    case gfDeg:
        return 0.017453292519943295769236907684886127134428718885417L;
    }
    return 1;
}

using TRealFunction = long double (*)(long double X);

// An element as the conversion of its whole vector gives it, without making that vector.
long double InRadians(long double X) {
    return GoniometricFormat == gfRad ? X : X * RadiansPerUnit(GoniometricFormat);
}

long double OutOfRadians(long double X) {
    return GoniometricFormat == gfRad ? X : X / RadiansPerUnit(GoniometricFormat);
}

// The argument converted into radians; the result is not converted. An empty vector
// counts as 0.
template <TRealFunction Function>
long double OfAngleScalar(const long double& X) {
    return Function(InRadians(X));
}

template <TRealFunction Function>
TVector OfAngle(const TVector& A) {
    return NumToVector(OfAngleScalar<Function>(VectorToNum(A)));
}

// The result converted out of radians; the argument is not converted.
template <TRealFunction Function>
long double ToAngleScalar(const long double& X) {
    return OutOfRadians(Function(X));
}

template <TRealFunction Function>
TVector ToAngle(const TVector& A) {
    return NumToVector(ToAngleScalar<Function>(VectorToNum(A)));
}

long double Sin(long double X) {
    return std::sin(X);
}
long double Cos(long double X) {
    return std::cos(X);
}
long double Tan(long double X) {
    return std::tan(X);
}
long double Sinh(long double X) {
    return std::sinh(X);
}
long double Cosh(long double X) {
    return std::cosh(X);
}
long double Tanh(long double X) {
    return std::tanh(X);
}
long double ArcSinh(long double X) {
    return std::asinh(X);
}
long double ArcCosh(long double X) {
    return std::acosh(X);
}
long double ArcTanh(long double X) {
    return std::atanh(X);
}

// Outside -1 to 1 the root is of a negative number: an invalid operation.
long double ArcSin(long double X) {
    return std::atan2(X, std::sqrt((1 + X) * (1 - X)));
}
long double ArcCos(long double X) {
    return std::atan2(std::sqrt((1 + X) * (1 - X)), X);
}

TVector Pi() {
    return NumToVector(std::numbers::pi_v<long double>);
}

} // namespace

TVector ToRadians(const TVector& V) {
    if (GoniometricFormat == gfRad)
        return V;
    return VectorMul(V, NumToVector(RadiansPerUnit(GoniometricFormat)));
}

TVector FromRadians(const TVector& V) {
    if (GoniometricFormat == gfRad)
        return V;
    return VectorDiv(V, NumToVector(RadiansPerUnit(GoniometricFormat)));
}

void RegisterGoniometricFunctions() {
    const std::u16string_view Group = u"Goniometric";
    AddFunction(Group, u"PI", Pi, u"https://en.wikipedia.org/wiki/Pi");
    AddFunction(Group, u"Sin", OfAngle<Sin>, u"https://en.wikipedia.org/wiki/Sine",
                OfAngleScalar<Sin>);
    AddFunction(Group, u"Cos", OfAngle<Cos>, u"https://en.wikipedia.org/wiki/Cosine",
                OfAngleScalar<Cos>);
    AddFunction(Group, u"Tan", OfAngle<Tan>,
                u"https://en.wikipedia.org/wiki/Trigonometric_functions", OfAngleScalar<Tan>);
    AddFunction(Group, u"ArcSin", ToAngle<ArcSin>, u"https://en.wikipedia.org/wiki/Arcsine",
                ToAngleScalar<ArcSin>);
    AddFunction(Group, u"ArcCos", ToAngle<ArcCos>, u"https://en.wikipedia.org/wiki/Arccosine",
                ToAngleScalar<ArcCos>);
    AddFunction(Group, u"Sinh", OfAngle<Sinh>, u"https://en.wikipedia.org/wiki/Hyperbolic_sine",
                OfAngleScalar<Sinh>);
    AddFunction(Group, u"Cosh", OfAngle<Cosh>, u"https://en.wikipedia.org/wiki/Hyperbolic_cosine",
                OfAngleScalar<Cosh>);
    AddFunction(Group, u"Tanh", OfAngle<Tanh>, u"https://en.wikipedia.org/wiki/Hyperbolic_tangent",
                OfAngleScalar<Tanh>);
    AddFunction(Group, u"ArcSinh", OfAngle<ArcSinh>,
                u"https://en.wikipedia.org/wiki/Inverse_hyperbolic_sine", OfAngleScalar<ArcSinh>);
    AddFunction(Group, u"ArcCosh", OfAngle<ArcCosh>,
                u"https://en.wikipedia.org/wiki/Inverse_hyperbolic_cosine", OfAngleScalar<ArcCosh>);
    AddFunction(Group, u"ArcTanh", OfAngle<ArcTanh>,
                u"https://en.wikipedia.org/wiki/Inverse_hyperbolic_tangent",
                OfAngleScalar<ArcTanh>);
}
