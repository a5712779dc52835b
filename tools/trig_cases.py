#!/usr/bin/env python3
"""Arguments whose SIN, COS, TAN, ..., ARCCOS lie next to a Real48 rounding boundary, with the
Real48 each function should give, worked out with mpmath (python3-mpmath).

  python3 tools/trig_cases.py table          prints tests/expr_trig_cases.inc
  python3 tools/trig_cases.py check N CMD..  runs each CMD (tools/trig_check.cpp built natively,
                                             or for node) on N arguments a function, and counts
                                             the answers that differ from mpmath's and between
                                             the commands

The expected value is the Real48 nearest the exact value of the function's formula: exact sin,
cos and atan, the double operations before them as the evaluator does them (the arc sine's and
arc cosine's quotient), the ones after them exact. As the evaluator, a value that rounds (as a
double) below 2^-128 is 0."""
import math
import random
import struct
import subprocess
import sys

import mpmath

mpmath.mp.prec = 320
FRACTION_BITS = 39
HALF_PI = 1 + 0x490FDAA221 / 2**39  # the Real48 pi/2 of the arc cosine
HALF_PI_TYPED = 1 + 0x490FDAA292 / 2**39  # the Real48 1.570796327 of ARCSIN(1)
PI_TYPED = 2 * HALF_PI_TYPED


def quotient(v):
    return v / math.sqrt(1 - v * v)


def ideal(name, v):
    """The exact value of the function's formula at v, or None where it has none."""
    x = mpmath.mpf(v)
    if name in ("ARCSIN", "ARCCOS"):
        if v < -1 or v > 1:
            return None
        if name == "ARCSIN" and abs(v) == 1:
            return mpmath.mpf(v * HALF_PI_TYPED)
        if name == "ARCCOS" and abs(v) == 1:
            return mpmath.mpf(0 if v == 1 else PI_TYPED)
        a = mpmath.atan(mpmath.mpf(quotient(v)))
        return a if name == "ARCSIN" else mpmath.mpf(HALF_PI) - a
    if name in ("COT", "CSC") and v == 0:
        return None
    return {
        "SIN": mpmath.sin, "COS": mpmath.cos, "TAN": mpmath.tan, "ARCTAN": mpmath.atan,
        "COT": lambda y: mpmath.cos(y) / mpmath.sin(y), "SEC": lambda y: 1 / mpmath.cos(y),
        "CSC": lambda y: 1 / mpmath.sin(y),
    }[name](x)


def binade(t):
    return int(mpmath.floor(mpmath.log(abs(t), 2)))


def real48(t):
    """The Real48 nearest t (a float), 0 where t as a double lies below 2^-128."""
    if t == 0 or abs(float(t)) < 2.0**-128:
        return 0.0
    e = binade(t)
    step = mpmath.mpf(2) ** (e - FRACTION_BITS)
    return float(mpmath.nint(t / step) * step)


def boundary_distance(t):
    """How far t lies from the nearest Real48 boundary, in units of a double at t."""
    e = binade(t)
    step = mpmath.mpf(2) ** (e - FRACTION_BITS)
    k = abs(t) / step
    midpoint_distance = abs(k - mpmath.floor(k) - mpmath.mpf(0.5)) * step
    # the midpoint just below 2^e, where the steps are half as wide
    midpoint_distance = min(midpoint_distance, abs(abs(t) - (mpmath.mpf(2) ** e - step / 4)))
    return float(midpoint_distance / mpmath.mpf(2) ** (e - 52))


def random_real48(low, high, rng):
    """A random Real48 of magnitude 2^low .. 2^high, either sign."""
    e = rng.randint(low, high - 1)
    v = (1 + rng.getrandbits(FRACTION_BITS) / 2**FRACTION_BITS) * 2.0**e
    return -v if rng.random() < 0.5 else v


RANGES = {  # magnitudes, as powers of two, of the arguments searched; smaller arguments (and
    # an arc tangent's larger ones) give values too near a Real48 to lie next to a boundary
    "SIN": [(-16, -4), (-4, 6), (6, 40), (40, 127)],
    "COS": [(-16, -4), (-4, 6), (6, 40), (40, 127)],
    "TAN": [(-16, -4), (-4, 6), (6, 40), (40, 127)],
    "COT": [(-16, -4), (-4, 6), (40, 127)],
    "SEC": [(-4, 6), (40, 127)],
    "CSC": [(-4, 6), (40, 127)],
    "ARCTAN": [(-16, -4), (-4, 6), (6, 30), (30, 50)],
    "ARCSIN": [(-14, -4), (-4, 0)],
    "ARCCOS": [(-14, -4), (-4, 0)],
}


def rough(name, v):
    """The function's formula in doubles (Python's math), for a first sieve."""
    try:
        if name in ("ARCSIN", "ARCCOS"):
            a = math.atan(quotient(v))
            return a if name == "ARCSIN" else HALF_PI - a
        return {
            "SIN": math.sin, "COS": math.cos, "TAN": math.tan, "ARCTAN": math.atan,
            "COT": lambda y: math.cos(y) / math.sin(y), "SEC": lambda y: 1 / math.cos(y),
            "CSC": lambda y: 1 / math.sin(y),
        }[name](v)
    except (ValueError, ZeroDivisionError):
        return None


def roughly_near(r, within):
    """r, a double, lies within `within` + 2 of its own units of a Real48 midpoint."""
    if r is None or r == 0:
        return False
    dropped = struct.unpack("<Q", struct.pack("<d", r))[0] & 0x1FFF
    return abs(dropped - 0x1000) < within + 2


def near_cases(name, low, high, count, rng, within=3.0):
    """count arguments in the range whose ideal value lies within `within` doubles of a boundary."""
    found = []
    while len(found) < count:
        v = random_real48(low, high, rng)
        if not roughly_near(rough(name, v), within):
            continue
        t = ideal(name, v)
        if t is None or t == 0:
            continue
        if boundary_distance(t) < within:
            found.append((v, t))
    return found


FIXED = [  # arguments the table holds whether or not they lie near a boundary
    ("SIN", 7.2287499999947613),  # the page and the desktop once drew it a pixel apart
    ("SIN", 2.0**-128), ("ARCTAN", -(2.0**-128)), ("TAN", 2.0**-128), ("ARCSIN", 2.0**-128),
    ("COS", 2.0**-128), ("ARCCOS", 2.0**-128),
    ("SIN", float(real48(mpmath.mpf(1e38)))), ("COS", float(real48(mpmath.mpf(1e38)))),
    ("TAN", float(real48(mpmath.mpf(1e38)))),
    ("SIN", 2.0**100 + 2.0**62), ("COS", 2.0**100 + 2.0**62), ("SIN", -(2.0**126) * (2 - 2.0**-39)),
    ("ARCTAN", 2.0**126 * (2 - 2.0**-39)), ("ARCTAN", real48(mpmath.mpf(-1e30))),
]


def table():
    rng = random.Random(20261225)
    print("// Made by tools/trig_cases.py table (mpmath): {function, argument, Real48 expected}.")
    for name, v in FIXED:
        print('{"%s", %s, %s},' % (name, v.hex(), real48(ideal(name, v)).hex()))
    for name, ranges in RANGES.items():
        for low, high in ranges:
            for v, t in near_cases(name, low, high, 2, rng, within=1.5):
                print('{"%s", %s, %s},  // %.2f doubles from a boundary' % (name, v.hex(), real48(t).hex(), boundary_distance(t)))


def check(count, commands):
    rng = random.Random(1)
    lines, expected = [], []
    for name, ranges in RANGES.items():
        for low, high in ranges:
            for v, t in near_cases(name, low, high, count // len(ranges), rng):
                lines.append("%s %s" % (name, v.hex()))
                expected.append(real48(t))
    text = "\n".join(lines) + "\n"
    answers = []
    for command in commands:
        out = subprocess.run(command, shell=True, input=text, capture_output=True, text=True, check=True).stdout
        answers.append([float.fromhex(a) for a in out.split()])
    for command, got in zip(commands, answers):
        wrong = [(l, g, e) for l, g, e in zip(lines, got, expected) if g != e]
        print("%s: %d arguments near a boundary, %d differ from mpmath" % (command, len(lines), len(wrong)))
        for l, g, e in wrong[:10]:
            print("   ", l, g.hex(), "expected", e.hex())
    if len(answers) == 2:
        apart = sum(1 for a, b in zip(*answers) if a != b)
        print("the two commands differ on %d of %d" % (apart, len(lines)))


if __name__ == "__main__":
    if sys.argv[1:2] == ["table"]:
        table()
    elif sys.argv[1:2] == ["check"] and len(sys.argv) > 3:
        check(int(sys.argv[2]), sys.argv[3:])
    else:
        sys.exit(__doc__)
