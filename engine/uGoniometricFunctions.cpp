// SPDX-License-Identifier: GPL-3.0-or-later
// The goniometric library: pi, the circular and hyperbolic functions and their
// inverses, with angles in the unit of the evaluation's context.
#include "uGoniometricFunctions.h"

#include "uLibraries.h"
#include "uNamespace.h"

#include <cmath>
#include <numbers>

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
long double InRadians(long double X, TGoniometricFormat Unit) {
    return Unit == gfRad ? X : X * RadiansPerUnit(Unit);
}

long double OutOfRadians(long double X, TGoniometricFormat Unit) {
    return Unit == gfRad ? X : X / RadiansPerUnit(Unit);
}

// The argument converted into radians; the result is not converted. An empty vector
// counts as 0.
template <TRealFunction Function>
long double OfAngleScalar(const long double& X, const TEvaluationContext& Context) {
    return Function(InRadians(X, Context.AngleUnit));
}

template <TRealFunction Function>
TVector OfAngle(const TVector& A, const TEvaluationContext& Context) {
    return NumToVector(OfAngleScalar<Function>(VectorToNum(A), Context));
}

// The result converted out of radians; the argument is not converted.
template <TRealFunction Function>
long double ToAngleScalar(const long double& X, const TEvaluationContext& Context) {
    return OutOfRadians(Function(X), Context.AngleUnit);
}

template <TRealFunction Function>
TVector ToAngle(const TVector& A, const TEvaluationContext& Context) {
    return NumToVector(ToAngleScalar<Function>(VectorToNum(A), Context));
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

TVector ToRadians(const TVector& V, TGoniometricFormat Unit) {
    if (Unit == gfRad)
        return V;
    return VectorMul(V, NumToVector(RadiansPerUnit(Unit)));
}

TVector FromRadians(const TVector& V, TGoniometricFormat Unit) {
    if (Unit == gfRad)
        return V;
    return VectorDiv(V, NumToVector(RadiansPerUnit(Unit)));
}

void RegisterGoniometricFunctions() {
    const std::u16string_view Group = u"Goniometric";
    AddFunction<Pi>(Group, u"PI", u"https://en.wikipedia.org/wiki/Pi");
    AddFunction<OfAngle<Sin>, OfAngleScalar<Sin>>(Group, u"Sin",
                                                  u"https://en.wikipedia.org/wiki/Sine");
    AddFunction<OfAngle<Cos>, OfAngleScalar<Cos>>(Group, u"Cos",
                                                  u"https://en.wikipedia.org/wiki/Cosine");
    AddFunction<OfAngle<Tan>, OfAngleScalar<Tan>>(
        Group, u"Tan", u"https://en.wikipedia.org/wiki/Trigonometric_functions");
    AddFunction<ToAngle<ArcSin>, ToAngleScalar<ArcSin>>(Group, u"ArcSin",
                                                        u"https://en.wikipedia.org/wiki/Arcsine");
    AddFunction<ToAngle<ArcCos>, ToAngleScalar<ArcCos>>(Group, u"ArcCos",
                                                        u"https://en.wikipedia.org/wiki/Arccosine");
    AddFunction<OfAngle<Sinh>, OfAngleScalar<Sinh>>(
        Group, u"Sinh", u"https://en.wikipedia.org/wiki/Hyperbolic_sine");
    AddFunction<OfAngle<Cosh>, OfAngleScalar<Cosh>>(
        Group, u"Cosh", u"https://en.wikipedia.org/wiki/Hyperbolic_cosine");
    AddFunction<OfAngle<Tanh>, OfAngleScalar<Tanh>>(
        Group, u"Tanh", u"https://en.wikipedia.org/wiki/Hyperbolic_tangent");
    AddFunction<OfAngle<ArcSinh>, OfAngleScalar<ArcSinh>>(
        Group, u"ArcSinh", u"https://en.wikipedia.org/wiki/Inverse_hyperbolic_sine");
    AddFunction<OfAngle<ArcCosh>, OfAngleScalar<ArcCosh>>(
        Group, u"ArcCosh", u"https://en.wikipedia.org/wiki/Inverse_hyperbolic_cosine");
    AddFunction<OfAngle<ArcTanh>, OfAngleScalar<ArcTanh>>(
        Group, u"ArcTanh", u"https://en.wikipedia.org/wiki/Inverse_hyperbolic_tangent");
}
