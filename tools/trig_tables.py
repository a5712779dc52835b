#!/usr/bin/env python3
"""Prints the constant tables of expr/exact_trig.cpp: the bits of 2/pi, pi/2 and atan(k/8)
as pairs of doubles. Needs mpmath (python3-mpmath); run once, paste the output."""
import mpmath

mpmath.mp.prec = 2000


def pair(value):
    """value as hi + lo, hi the double nearest value and lo the double nearest the rest."""
    hi = float(value)
    lo = float(value - mpmath.mpf(hi))
    return f"{{{hi.hex()}, {lo.hex()}}}"


words = 21
bits = int(mpmath.floor(2 / mpmath.pi * mpmath.mpf(2) ** (64 * words)))
print("// The first %d fraction bits of 2/pi, 64 a word, the most significant first." % (64 * words))
print("constexpr uint64_t TwoOverPiBits[%d] = {" % words)
row = []
for i in range(words):
    row.append("0x%016X" % ((bits >> (64 * (words - 1 - i))) & (2**64 - 1)))
for i in range(0, words, 3):
    print("    " + ", ".join(row[i:i + 3]) + ",")
print("};")
print("constexpr DoubleDouble HalfPiPair = %s;" % pair(mpmath.pi / 2))
print("constexpr DoubleDouble ArcTangentOfEighths[9] = {")
for k in range(9):
    print("    %s,  // atan(%d/8)" % (pair(mpmath.atan(mpmath.mpf(k) / 8)), k))
print("};")


def series(name, comment, terms, coefficient):
    print("// %s" % comment)
    print("constexpr DoubleDouble %s[%d] = {" % (name, terms))
    for n in range(terms):
        print("    %s," % pair(coefficient(n)))
    print("};")


series("SineSeries", "(-1)^n / (2n + 1)!: sin y = y (sum of SineSeries[n] y^2n)", 16,
       lambda n: mpmath.mpf(-1) ** n / mpmath.factorial(2 * n + 1))
series("CosineSeries", "(-1)^n / (2n)!: cos y = sum of CosineSeries[n] y^2n", 16,
       lambda n: mpmath.mpf(-1) ** n / mpmath.factorial(2 * n))
series("ArcTangentSeries", "(-1)^n / (2n + 1): atan w = w (sum of ArcTangentSeries[n] w^2n)", 15,
       lambda n: mpmath.mpf(-1) ** n / (2 * n + 1))
