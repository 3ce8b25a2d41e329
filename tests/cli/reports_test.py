#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the horomeru-cli program and reads its JSON and CSV with Python's own parsers.

    reports_test.py PATH_TO_HOROMERU_CLI
"""
import csv
import io
import json
import math
import subprocess
import sys

program = sys.argv[1]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*arguments, stdout=subprocess.PIPE):
    return subprocess.run([program, *arguments], stdout=stdout, stderr=subprocess.PIPE,
                          text=True, check=False)


def refuse_constant(name):
    raise ValueError(f"{name} is not JSON")


def load_json(arguments):
    result = run(*arguments, "--format", "json")
    check(result.returncode == 0, f"{arguments}: exit {result.returncode}: {result.stderr}")
    # Only the warning of a match that fails below the operating frequency (a cutoff at the band).
    check(all(line.startswith("horomeru-cli: warning: ") for line in result.stderr.splitlines()),
          f"{arguments}: stderr {result.stderr!r}")
    # NaN and Infinity are Python's extensions, not JSON; refuse them.
    return json.loads(result.stdout, parse_constant=refuse_constant)


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def check_fields(name, record, fields, nullable=()):
    for field in fields:
        check(field in record, f"{name}: no field {field} in {record}")
        value = record.get(field)
        check(is_number(value) or (value is None and field in nullable),
              f"{name}: {field} is {value!r}")


DESIGN = ["-f", "7.1", "-r", "50", "-n", "5"]
CASES = {
    "plain": DESIGN,
    "pi_exact": ["-f", "14", "-r", "75", "-n", "7", "--form", "pi", "--exact"],
    "built_with_pairs": DESIGN + ["--series", "E24", "--pairs", "--retune"],
    "everything": DESIGN + ["--series", "E12", "--operating", "7.1", "--power", "100",
                            "--q-inductor", "100", "--q-capacitor", "1000",
                            "--sweep", "1:100:101"],
    # Far into the stopband, to the top of the sweep's range: figures with three-digit exponents.
    "far_stopband": ["-f", "1", "-r", "50", "-n", "9", "--sweep", "1e6:1e7:3"],
}

for name, arguments in CASES.items():
    report = load_json(arguments)
    check_fields(name, report, ["cutoff_mhz", "resistance_ohm", "order", "half_power_mhz"])
    check(report["form"] in ("T", "Pi"), f"{name}: form {report['form']!r}")
    check(report["arithmetic"] in ("window", "exact"), f"{name}: arithmetic")
    built = "--series" in arguments
    for element in report["elements"]:
        check(isinstance(element["name"], str) and element["name"][0] in "LC",
              f"{name}: element name {element}")
        check(element["kind"] in ("inductor", "capacitor"), f"{name}: kind {element}")
        check(element["placement"] in ("series", "shunt"), f"{name}: placement {element}")
        check_fields(name, element, ["value"])
        check(element["value"] < 1e-3, f"{name}: value {element['value']} not in H or F")
        check(("standard" in element) == built, f"{name}: standard present without a series")
        if built:
            check_fields(name, element, ["standard"], nullable=("standard",))
    check(len(report["elements"]) == report["order"], f"{name}: element count")
    sweep = next((a for a in arguments if a.count(":") == 2), None)
    points = int(sweep.split(":")[2]) if sweep else 201
    check(len(report["response"]) == points, f"{name}: {len(report['response'])} points")
    for point in report["response"]:
        check_fields(name, point, ["mhz", "s21_db", "s21_deg", "s11_db", "vswr", "delay_ns"],
                     nullable=("vswr", "s11_db"))
    check(("harmonics" in report) == ("--operating" in arguments), f"{name}: harmonics")
    for harmonic in report.get("harmonics", []):
        check_fields(name, harmonic, ["multiple", "mhz", "attenuation_db", "below_carrier_db"])
    check(("ratings" in report) == ("--power" in arguments), f"{name}: ratings")
    for rating in report.get("ratings", []):
        check(isinstance(rating["name"], str), f"{name}: rating name")
        check_fields(name, rating, ["v_rms", "v_peak", "i_rms"])
        check_fields(name, rating["at_operating"], ["dissipated_w"])
    if name == "far_stopband":
        check(all(point["s21_db"] < -1000 for point in report["response"]),
              f"{name}: {report['response']}")

# CSV: every section reads with the csv module and has its header.
result = run(*CASES["everything"], "--format", "csv")
check(result.returncode == 0, f"csv: exit {result.returncode}")
sections = {}
for block in result.stdout.strip("\n").split("\n\n"):
    title, _, body = block.partition("\n")
    check(title.startswith("# "), f"csv: section title {title!r}")
    sections[title[2:]] = list(csv.reader(io.StringIO(body)))
expected_headers = {
    "design": ["quantity", "value"],
    "elements": ["name", "kind", "placement", "value", "built", "standard", "pair_first",
                 "pair_second", "retuned"],
    "response": ["mhz", "s21_db", "s21_deg", "s11_db", "vswr", "delay_ns"],
    "harmonics": ["multiple", "mhz", "attenuation_db", "below_carrier_db"],
    "ratings": ["name", "v_rms", "v_peak", "i_rms", "v_rms_at_operating", "v_peak_at_operating",
                "i_rms_at_operating", "dissipated_w_at_operating"],
}
for section, header in expected_headers.items():
    rows = sections.get(section)
    check(rows is not None and rows[0] == header, f"csv: {section} header {rows and rows[0]}")
    for row in rows[1:] if rows else []:
        check(len(row) == len(header), f"csv: {section} row {row}")
check(len(sections["response"]) == 102, "csv: 101 response rows")
for row in sections["response"][1:]:
    [float(cell) for cell in row]  # every figure reads as a number

# Windings and a Monte Carlo run, read by Python's own parsers: every section of the CSV has rows as
# wide as its header, the JSON carries the windings, the yield and a band point per sweep point.
WOUND = [*DESIGN, "--operating", "7.1", "--power", "100", "--series", "E12", "--core", "T50-2",
         "--trials", "20", "--min-2f0", "20", "--min-return-loss", "13", "--sweep", "1:100:11"]
report = load_json(WOUND)
check(report["core"]["name"] == "T-50-2", f"json: core {report.get('core')}")
for winding in report["windings"]:
    check_fields("windings", winding, ["target_uh", "turns", "wound_uh", "awg", "wire_mm",
                                       "one_layer_turns", "cut_length_mm", "current_a"])
    check(winding["turns"] == round(100 * math.sqrt(winding["target_uh"] / 49)),
          f"json: turns {winding}")
monte_carlo = report["monte_carlo"]
check(monte_carlo["seed"] == "1" and monte_carlo["trials"] == 20, f"json: {monte_carlo['seed']}")
check_fields("yield", monte_carlo["yield"], ["share", "standard_error", "passed"])
check(len(monte_carlo["band"]) == 11, "json: a band point per sweep point")
for point in monte_carlo["band"]:
    for figure in ("s21_db", "return_loss_db"):
        band = point[figure]
        check(band["lowest"] <= band["p5"] <= band["median"] <= band["p95"] <= band["highest"],
              f"json: band {point}")
result = run(*WOUND, "--each-trial", "--format", "csv")
check(result.returncode == 0, f"csv with trials: exit {result.returncode}: {result.stderr}")
wound_sections = {}
for block in result.stdout.split("\n\n"):
    lines = block.strip("\n").split("\n")
    wound_sections[lines[0][2:]] = list(csv.reader(io.StringIO("\n".join(lines[1:]) + "\n")))
for name in ("core", "windings", "monte carlo", "limits", "spread", "band", "sensitivities",
             "trials"):
    rows = wound_sections.get(name)
    check(rows is not None and len(rows) > 1, f"csv: no section {name}")
    for row in rows or []:
        check(len(row) == len(rows[0]), f"csv: {name} row {row}")
check(len(wound_sections["trials"]) == 21, "csv: a line per trial")

# The program itself: refusals write nothing on stdout; a full disk is an error.
for arguments, status in [(["-f", "0.5", "-r", "50", "-n", "5"], 1),
                          (["-f", "7.1", "-r", "50"], 2),
                          (["--bogus"], 2)]:
    result = run(*arguments)
    check(result.returncode == status, f"{arguments}: exit {result.returncode}, not {status}")
    check(result.stdout == "", f"{arguments}: stdout {result.stdout!r}")
    check(result.stderr.startswith("horomeru-cli: "), f"{arguments}: stderr {result.stderr!r}")
with open("/dev/full", "w", encoding="ascii") as full:
    result = run(*DESIGN, "--format", "json", stdout=full)
check(result.returncode == 3, f"writing to /dev/full: exit {result.returncode}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(CASES)} JSON reports and one CSV report checked, {len(failures)} failures")
sys.exit(1 if failures else 0)
