#pragma once
// Polynomial roots and the half-plane choices of Darlington's synthesis, in long double: the
// reflection's zeros come from the roots u of a polynomial in u = s², each s = ±√u.
#include <complex>
#include <vector>

namespace filter
{

using ComplexL = std::complex<long double>;

// The roots of a real polynomial (c[k] of x^k, the last one not 0) by Aberth's iteration.
std::vector<ComplexL> PolynomialRoots(const std::vector<long double> &c);

// Π(x − root): real coefficients c[k] of x^k when the roots come in conjugate pairs.
std::vector<long double> PolynomialOfRoots(const std::vector<ComplexL> &roots);

// Square roots s of every u, closed under conjugation so that Π(s − s_i) is real: all in the
// left half-plane, then all in the right, then, up to limit in all, the mixed choices (a real
// root's sign, or one conjugate pair's, flipped). A root u is real when its imaginary part
// is within tolerance of its size.
std::vector<std::vector<ComplexL>> SquareRootChoices(const std::vector<ComplexL> &u, size_t limit);

} // namespace filter
