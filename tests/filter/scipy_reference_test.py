#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The prototypes against scipy and against the defining equations, through the ladders' own
chain (ABCD) matrices:

    scipy_reference_test.py PATH_TO_FILTER_PRINT_PROTOTYPE

- |S21|^2 of each printed ladder, computed here arm by arm, against scipy.signal.cheby1 and
  scipy.signal.ellip (analog, zpk; for odd order scipy puts |H(0)| = 1 and the ripple edge at
  1 rad/s), and for prescribed zeros against the generalised Chebyshev response
  1 / (1 + eps^2 cosh^2(sum arccosh x_k)) (Cameron 1999) evaluated directly;
- the Cauer zeros against scipy's, and the attenuation asked of cauerStopbandEdge against the
  zeros scipy gives for it;
- the element values against the ones that mpmath, at 40 digits, fits to the reference response
  by Gauss-Newton through the same chain matrices, starting from the printed values;
- the two forms against each other (duals: the same |S21|);
- the stopband minimum and edge of a prescribed-zero design against a search of the ladder's
  response;
- the ladder scalePrototype makes of a prototype (a passband edge in MHz, a resistance), its
  response through the library (S21 and group delay) and through its element values in henry and
  farad read arm by arm, against scipy's analog cheby1 and ellip at the scaled edge (magnitude,
  phase, and the group delay of scipy's poles), and its half-power frequency against the first
  crossing of scipy's response above the edge.
"""
import math
import subprocess
import sys
import unittest

import mpmath
import numpy as np
from scipy import optimize, signal

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else None

# (family, order, ripple dB, parameter(s)): parameter is Omega_s for "cauer", the stopband
# attenuation in dB for "cauer-for", the zeros for "zeros". Edge cases: orders 3 and 9, tiny and
# large ripple, Omega_s near 1 and far, zeros close together.
CASES = [
    ("chebyshev", 3, 0.01, None),
    ("chebyshev", 5, 0.5, None),
    ("chebyshev", 7, 1e-4, None),
    ("chebyshev", 9, 3.0, None),
    ("cauer", 3, 0.1, 1.01),
    ("cauer", 3, 3.0, 100.0),
    ("cauer", 5, 0.1, 1.5),
    ("cauer", 5, 1.0, 1.05),
    ("cauer", 7, 0.01, 1.3),
    ("cauer", 7, 0.5, 2.0),
    ("cauer", 9, 0.01, 1.05),
    ("cauer", 9, 0.1, 1.02),
    ("cauer", 9, 3.0, 1.01),
    ("cauer", 9, 1e-4, 4.0),
    ("cauer-for", 5, 0.2, 50.0),
    ("cauer-for", 7, 0.05, 70.0),
    ("cauer-for", 9, 0.01, 100.0),
    ("zeros", 3, 0.05, [2.0]),
    ("zeros", 5, 0.1, [2.0, 3.0]),
    ("zeros", 7, 0.05, [1.9, 2.85, 3.8]),
    ("zeros", 9, 0.01, [2.0, 3.0, 4.0, 5.0]),
    ("zeros", 9, 0.01, [1.5, 1.5000001, 1.6, 8.0]),
    ("zeros", 9, 0.1, [2.0, 2.0, 2.0, 2.0]),
    ("zeros", 9, 1e-4, [1.5, 2.0, 2.5, 3.0]),
]

FREQUENCIES = np.unique(np.concatenate([np.linspace(0, 1, 2001), np.geomspace(1e-3, 1e3, 4001)]))


def case_name(case):
    family, order, ripple, parameter = case
    return f"{family} {order} {ripple} {parameter}"


def run_program(case, form):
    family, order, ripple, parameter = case
    arguments = [family, str(order), repr(ripple)]
    if family in ("cauer", "cauer-for"):
        arguments += [repr(parameter), form]
    elif family == "zeros":
        arguments += [form] + [repr(w) for w in parameter]
    else:
        arguments += [form]
    result = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{arguments}: {result.stdout}{result.stderr}")
    prototype = {"zeros": [], "arms": []}
    for line in result.stdout.splitlines():
        fields = line.split()
        if fields[0] == "zero":
            prototype["zeros"].append(float(fields[1]))
        elif fields[0] == "arm":
            prototype["arms"].append((fields[1], float(fields[2]), float(fields[3])))
        else:
            prototype[fields[0]] = float(fields[1])
    return prototype


def arm_immittance(placement, primary, trap, s):
    """Series arm: impedance of L (with C in parallel); shunt arm: admittance of C (with L in
    series)."""
    if trap == 0:
        return s * primary
    return s * primary / (1 + s * s * primary * trap)


def chain(arms, s):
    """A, B, C, D of the arms in cascade at complex frequency s (numpy arrays or mpmath)."""
    a, b, c, d = 1, 0, 0, 1
    for placement, primary, trap in arms:
        x = arm_immittance(placement, primary, trap, s)
        if placement == "series":
            a, b, c, d = a, a * x + b, c, c * x + d
        else:
            a, b, c, d = a + b * x, b, c + d * x, d
    return a, b, c, d


def s21_squared(arms, omega):
    a, b, c, d = chain(arms, 1j * np.asarray(omega, dtype=float))
    return np.abs(2 / (a + b + c + d)) ** 2


def attenuation_db(arms, omega):
    return -10 * np.log10(s21_squared(arms, omega))


def epsilon_squared(ripple_db):
    return math.expm1(ripple_db * math.log(10) / 10)


def generalised_chebyshev_db(order, ripple_db, zeros, omega, math_module=np):
    """10 log10(1 + eps^2 C^2), C = cosh(sum arccosh x_k), x_k = (w - 1/w_k) / (1 - w/w_k) for
    the prescribed zeros +-w_k, x = w for the one at infinity."""
    m = math_module
    total = m.arccosh(omega + 0j) if m is np else mpmath.acosh(omega)
    for w in zeros:
        for zero in (w, -w):
            x = (omega - 1 / zero) / (1 - omega / zero)
            total = total + (m.arccosh(x + 0j) if m is np else mpmath.acosh(x))
    c = (m.cosh(total) if m is np else mpmath.cosh(total)).real
    return 10 * (m.log10(1 + epsilon_squared(ripple_db) * c * c) if m is np else
                 mpmath.log10(1 + mpmath.mpf(epsilon_squared(ripple_db)) * c * c))


def scipy_zpk(case, prototype):
    family, order, ripple, _ = case
    if family == "chebyshev":
        return signal.cheby1(order, ripple, 1, analog=True, output="zpk")
    return signal.ellip(order, ripple, prototype["stopband_minimum_db"], 1, analog=True,
                        output="zpk")


def zpk_db(zpk, omega):
    z, p, k = zpk
    s = 1j * np.asarray(omega, dtype=float)
    h = k * np.prod([s - zero for zero in z], axis=0) / np.prod([s - pole for pole in p], axis=0)
    return -20 * np.log10(np.abs(h))


def reference_db(case, prototype, omega):
    family, order, ripple, parameter = case
    if family == "zeros":
        return generalised_chebyshev_db(order, ripple, parameter, np.asarray(omega, dtype=float))
    return zpk_db(scipy_zpk(case, prototype), omega)


def trap_zeros(arms):
    return [1 / math.sqrt(primary * trap) for _, primary, trap in arms if trap != 0]


def passband_phase(omega, zeros):
    """sum arccos x_k over the prescribed zeros (+-w_k and infinity, where x = omega): C = cos of
    it below 1 rad/s, falling from (2m + 1) pi / 2 at 0 to 0 at 1."""
    total = mpmath.acos(omega)
    for w in zeros:
        if mpmath.isinf(w):
            total += 2 * mpmath.acos(omega)
            continue
        for zero in (w, -w):
            total += mpmath.acos((omega - 1 / zero) / (1 - omega / zero))
    return total


def reflection_zeros(zeros):
    """The m frequencies in (0, 1) where C = 0, |S11| = 0: passband_phase = (2l + 1) pi / 2."""
    found = []
    for l in range(len(zeros)):
        level = (2 * l + 1) * mpmath.pi / 2
        low, high = mpmath.mpf(0), mpmath.mpf(1)  # phase(low) > level > phase(high)
        for _ in range(200):
            middle = (low + high) / 2
            if passband_phase(middle, zeros) > level:
                low = middle
            else:
                high = middle
        found.append((low + high) / 2)
    return found


def solved_elements(prototype, ripple_db, zeros):
    """The primaries of the printed ladder's shape that meet the reference exactly, solved by
    Newton's method in mpmath at 40 digits from the printed values: each trap resonant at its
    zero, Z_in = 1 ohm (no reflection) at each reflection zero of the reference response, and the
    ripple at 1 rad/s. |S21| alone would not do: an odd ladder between equal terminations has
    A = D, and |S21| moves alike with its first and last element."""
    mpmath.mp.dps = 40
    arms = prototype["arms"]
    zeros = [mpmath.mpf(w) for w in zeros]
    tuned = [min(zeros, key=lambda z, r=r: abs(z - r)) for r in trap_zeros(arms)]
    if not zeros:  # Chebyshev: every zero at infinity
        zeros = [mpmath.inf] * (len(arms) // 2)
    matched = reflection_zeros(zeros)
    ripple = mpmath.mpf(ripple_db)

    def ladder(values):
        built, trap_index = [], 0
        for (placement, _, trap), value in zip(arms, values):
            if trap != 0:
                built.append((placement, value, 1 / (tuned[trap_index] ** 2 * value)))
                trap_index += 1
            else:
                built.append((placement, value, 0))
        return built

    def equations(values):
        built = ladder(values)
        out = []
        for w in matched:
            a, b, c, d = chain(built, 1j * w)
            z = (a + b) / (c + d)
            out += [z.real - 1, z.imag]
        a, b, c, d = chain(built, 1j)
        out.append(-10 * mpmath.log10(abs(2 / (a + b + c + d)) ** 2) - ripple)
        return mpmath.matrix(out)

    values = [mpmath.mpf(primary) for _, primary, _ in arms]
    for _ in range(20):
        r = equations(values)
        jacobian = mpmath.matrix(len(values), len(values))
        for j in range(len(values)):
            moved = list(values)
            moved[j] += values[j] * mpmath.mpf(10) ** -20
            column = (equations(moved) - r) / (values[j] * mpmath.mpf(10) ** -20)
            for i in range(len(values)):
                jacobian[i, j] = column[i]
        update = mpmath.lu_solve(jacobian, r)
        values = [v - u for v, u in zip(values, update)]
        if max(abs(u / v) for u, v in zip(update, values)) < mpmath.mpf(10) ** -25:
            return [float(v) for v in values]
    raise AssertionError("Newton's method did not settle")


class ScipyReference(unittest.TestCase):
    worst = {}

    @classmethod
    def tearDownClass(cls):
        for name, value in sorted(cls.worst.items()):
            print(f"worst {name}: {value:.3g}", file=sys.stderr)

    def note(self, name, value):
        self.worst[name] = max(self.worst.get(name, 0.0), value)

    def test_response_is_the_reference(self):
        for case in CASES:
            with self.subTest(case=case_name(case)):
                prototype = run_program(case, "T")
                ours = attenuation_db(prototype["arms"], FREQUENCIES)
                reference = reference_db(case, prototype, FREQUENCIES)
                # Up to the rounding of deep notches, where both run past 200 dB.
                shown = reference < 200
                error = np.abs(ours - reference)[shown] / (1 + reference[shown])
                self.note("response dB / (1 + dB)", float(error.max()))
                self.assertLess(error.max(), 1e-9)

    def test_forms_are_duals(self):
        for case in CASES:
            with self.subTest(case=case_name(case)):
                t = s21_squared(run_program(case, "T")["arms"], FREQUENCIES)
                pi = s21_squared(run_program(case, "Pi")["arms"], FREQUENCIES)
                error = np.abs(t - pi) / np.maximum(t, 1e-300)
                self.note("T against Pi, |S21|^2 relative", float(error.max()))
                self.assertLess(error.max(), 1e-9)

    def test_elements_are_the_solved_ones(self):
        for case in CASES:
            with self.subTest(case=case_name(case)):
                prototype = run_program(case, "T")
                zeros = prototype["zeros"]
                if case[0] in ("cauer", "cauer-for"):
                    zpk = scipy_zpk(case, prototype)
                    zeros = sorted(abs(z.imag) for z in zpk[0] if z.imag > 0)
                solved = solved_elements(prototype, case[2], zeros)
                printed = [primary for _, primary, _ in prototype["arms"]]
                error = max(abs(a - b) / b for a, b in zip(printed, solved))
                self.note("element relative", error)
                self.assertLess(error, 1e-9, f"printed {printed}\nsolved {solved}")

    def test_cauer_zeros_are_scipys(self):
        for case in CASES:
            if case[0] not in ("cauer", "cauer-for"):
                continue
            with self.subTest(case=case_name(case)):
                prototype = run_program(case, "Pi")
                z, _, _ = scipy_zpk(case, prototype)
                theirs = sorted(abs(v.imag) for v in z if v.imag > 0)
                ours = prototype["zeros"]
                self.assertEqual(len(ours), len(theirs))
                error = max(abs(a - b) / b for a, b in zip(ours, theirs))
                self.note("Cauer zero relative", error)
                self.assertLess(error, 1e-9)
                if case[0] == "cauer-for":
                    self.assertAlmostEqual(prototype["stopband_minimum_db"], case[3], delta=1e-9)
                else:
                    self.assertEqual(prototype["stopband_edge"], case[3])

    def test_ripple_and_stopband_are_the_ladders(self):
        for case in CASES:
            family, order, ripple, _ = case
            with self.subTest(case=case_name(case)):
                prototype = run_program(case, "T")
                arms = prototype["arms"]
                # Sampled, the highest passband peak may fall a little short of the ripple,
                # never above it.
                passband = attenuation_db(arms, np.linspace(0, 1, 20001))
                self.assertLessEqual(passband.max(), ripple * (1 + 1e-9))
                self.assertGreaterEqual(passband.max(), ripple * (1 - 1e-4))
                self.assertAlmostEqual(float(attenuation_db(arms, [1.0])[0]), ripple,
                                       delta=1e-9 * ripple)
                if family == "chebyshev":
                    continue
                self.check_stopband(prototype)

    def check_stopband(self, prototype):
        arms, zeros = prototype["arms"], prototype["zeros"]
        bounds = list(zip(zeros, zeros[1:])) + [(zeros[-1], 1e3 * zeros[-1])]
        least = math.inf
        for low, high in bounds:
            if high <= low:
                continue
            found = optimize.minimize_scalar(
                lambda w: float(attenuation_db(arms, [w])[0]), bounds=(low, high),
                method="bounded", options={"xatol": 1e-12 * high})
            least = min(least, found.fun)
        self.note("stopband minimum dB", abs(least - prototype["stopband_minimum_db"]))
        self.assertAlmostEqual(least, prototype["stopband_minimum_db"],
                               delta=1e-7 * (1 + least))
        edge = prototype["stopband_edge"]
        at_edge = float(attenuation_db(arms, [edge])[0])
        self.assertAlmostEqual(at_edge, least, delta=1e-7 * (1 + least))
        # Below the edge the attenuation stays under the minimum.
        below = attenuation_db(arms, np.linspace(1, edge * (1 - 1e-9), 2001))
        self.assertLessEqual(below.max(), least + 1e-7 * (1 + least))


# (family, order, ripple dB, parameter(s), form, passband edge MHz, ohm): both forms, orders 3 to 9,
# the edge near a notch and far from it, and a stopband that rises back above half power.
SCALED_CASES = [
    ("chebyshev", 3, 0.1, None, "T", 7.1, 50.0),
    ("chebyshev", 7, 3.0, None, "Pi", 144.0, 75.0),
    ("cauer", 3, 0.1, 1.5, "Pi", 10.0, 50.0),
    ("cauer", 5, 0.5, 1.05, "T", 14.0, 50.0),
    ("cauer", 7, 0.01, 1.3, "Pi", 3.5, 600.0),
    ("cauer", 9, 0.1, 1.02, "T", 28.0, 50.0),
    ("cauer-for", 9, 0.05, 80.0, "Pi", 1.8, 50.0),
    ("zeros", 5, 0.1, [2.0, 3.0], "Pi", 7.1, 50.0),
    ("zeros", 3, 0.1, [1.02], "T", 10.0, 50.0),
]


def run_scaled(case, frequencies_mhz):
    family, order, ripple, parameter, form, edge, ohm = case
    arguments = ["scaled", repr(edge), repr(ohm), family, str(order), repr(ripple)]
    if family in ("cauer", "cauer-for"):
        arguments += [repr(parameter), form]
    elif family == "zeros":
        arguments += [form] + [repr(w) for w in parameter]
    else:
        arguments += [form]
    result = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True, check=False,
                            input="".join(f"{f!r}\n" for f in frequencies_mhz))
    if result.returncode != 0:
        raise AssertionError(f"{arguments}: {result.stdout}{result.stderr}")
    ladder = {"zeros": [], "arms": [], "elements": [], "notches": [], "points": []}
    for line in result.stdout.splitlines():
        fields = line.split()
        if fields[0] == "zero":
            ladder["zeros"].append(float(fields[1]))
        elif fields[0] == "arm":
            ladder["arms"].append((fields[1], float(fields[2]), float(fields[3])))
        elif fields[0] == "element":
            ladder["elements"].append((fields[1], int(fields[2]), fields[3], float(fields[4])))
        elif fields[0] == "notch":
            ladder["notches"].append(float(fields[1]))
        elif fields[0] == "point":
            f, re, im, delay = (float(v) for v in fields[1:])
            ladder["points"].append((f, complex(re, im), delay))
        elif fields[0] == "family":
            ladder["family"] = fields[1]
        else:
            ladder[fields[0]] = float(fields[1])
    return ladder


def element_s21(elements, ohm, omega):
    """S21 of the printed elements in henry and farad at omega rad/s (arrays), arm by arm: a series
    arm's impedance (L, with C across it), a shunt arm's admittance (C, with L in series), both
    normalised to the terminations."""
    s = 1j * np.asarray(omega, dtype=float)
    arms = {}
    for name, arm, placement, value in elements:
        arms.setdefault(arm, {"placement": placement})[name[0]] = value
    a, b, c, d = 1, 0, 0, 1
    for index in sorted(arms):
        parts = arms[index]
        if parts["placement"] == "series":
            z = s * parts["L"]
            if "C" in parts:
                z = z / (1 + s * s * parts["L"] * parts["C"])
            x = z / ohm
            a, b, c, d = a, a * x + b, c, c * x + d
        else:
            y = s * parts["C"]
            if "L" in parts:
                y = y / (1 + s * s * parts["L"] * parts["C"])
            x = y * ohm
            a, b, c, d = a + b * x, b, c + d * x, d
    return 2 / (a + b + c + d)


def scaled_reference(case, ladder, omega):
    """scipy's transfer function at omega rad/s, and its group delay from its poles; None for
    prescribed zeros, whose magnitude comes from the generalised Chebyshev function instead."""
    family, order, ripple, _, _, edge, _ = case
    edge_omega = 2 * math.pi * edge * 1e6
    if family == "zeros":
        return None
    if family == "chebyshev":
        z, p, k = signal.cheby1(order, ripple, edge_omega, analog=True, output="zpk")
    else:
        z, p, k = signal.ellip(order, ripple, ladder["stopband_minimum_db"], edge_omega,
                               analog=True, output="zpk")
    s = 1j * np.asarray(omega, dtype=float)
    h = k * np.prod([s - zero for zero in z], axis=0) / np.prod([s - pole for pole in p], axis=0)
    delay = np.sum([-pole.real / np.abs(s - pole) ** 2 for pole in p], axis=0)
    return h, delay


class ScaledLadderReference(unittest.TestCase):
    worst = {}

    @classmethod
    def tearDownClass(cls):
        for name, value in sorted(cls.worst.items()):
            print(f"worst scaled {name}: {value:.3g}", file=sys.stderr)

    def note(self, name, value):
        self.worst[name] = max(self.worst.get(name, 0.0), value)

    def test_response_is_scipys(self):
        for case in SCALED_CASES:
            edge = case[5]
            frequencies = np.unique(np.concatenate([edge * np.linspace(0.001, 1, 1000),
                                                    edge * np.geomspace(1e-3, 1e3, 2001)]))
            with self.subTest(case=case):
                ladder = run_scaled(case, frequencies)
                omega = 2 * math.pi * frequencies * 1e6
                ours = np.array([point[1] for point in ladder["points"]])
                delay = np.array([point[2] for point in ladder["points"]]) * 1e-9
                from_elements = element_s21(ladder["elements"], case[6], omega)
                family, order, ripple, parameter = case[:4]
                if family == "zeros":
                    reference_db = generalised_chebyshev_db(order, ripple, parameter,
                                                            frequencies / edge)
                    reference = None
                else:
                    reference, reference_delay = scaled_reference(case, ladder, omega)
                    reference_db = -20 * np.log10(np.abs(reference))
                shown = reference_db < 200
                for name, values in (("library", ours), ("elements", from_elements)):
                    db = -20 * np.log10(np.abs(values))
                    error = np.abs(db - reference_db)[shown] / (1 + reference_db[shown])
                    self.note(f"{name} dB / (1 + dB)", float(error.max()))
                    self.assertLess(error.max(), 1e-9, name)
                if reference is None:
                    continue
                # Phase and group delay where the response is not lost in a notch.
                clear = reference_db < 100
                phase = np.angle(ours[clear] / reference[clear], deg=True)
                self.note("phase degrees", float(np.abs(phase).max()))
                self.assertLess(np.abs(phase).max(), 1e-6)
                delay_error = (np.abs(delay - reference_delay)[clear] /
                               np.abs(reference_delay[clear]))
                self.note("group delay relative", float(delay_error.max()))
                self.assertLess(delay_error.max(), 1e-7)

    def test_notches_and_half_power(self):
        for case in SCALED_CASES:
            family, order, ripple, parameter, _, edge, _ = case
            with self.subTest(case=case):
                ladder = run_scaled(case, [])
                notches = sorted(ladder["notches"])
                self.assertEqual(len(notches), len(ladder["zeros"]))
                self.assertEqual(ladder["family"],
                                 "chebyshev" if family == "chebyshev" else "elliptic")
                if family == "zeros":
                    zeros = sorted(parameter)
                    half_db = lambda f: generalised_chebyshev_db(order, ripple, zeros, f / edge)
                else:
                    zpk_zeros = []
                    if family != "chebyshev":
                        zpk = signal.ellip(order, ripple, ladder["stopband_minimum_db"], 1,
                                           analog=True, output="zpk")
                        zpk_zeros = sorted(abs(z.imag) for z in zpk[0] if z.imag > 0)
                    zeros = zpk_zeros
                    half_db = lambda f: float(
                        -20 * np.log10(np.abs(scaled_reference(case, ladder,
                                                               [2 * math.pi * f * 1e6])[0][0])))
                for notch, zero in zip(notches, zeros):
                    self.note("notch relative", abs(notch / (zero * edge) - 1))
                    self.assertAlmostEqual(notch / (zero * edge), 1, delta=1e-9)
                # The first crossing of half power above the edge: before the lowest zero.
                top = zeros[0] * edge if zeros else 10 * edge
                crossing = optimize.brentq(lambda f: half_db(f) - 10 * math.log10(2), edge,
                                           top * (1 - 1e-12), xtol=1e-14 * edge, rtol=1e-15)
                self.note("half power relative", abs(ladder["half_power_mhz"] / crossing - 1))
                self.assertAlmostEqual(ladder["half_power_mhz"] / crossing, 1, delta=1e-9)


if __name__ == "__main__":
    if PROGRAM is None:
        sys.exit(__doc__)
    unittest.main()
