#!/usr/bin/env python3
"""Writes src/resources/demoTrace1.csv, the trace the demo analyzer replays.

One line per 0.5 MHz from 15 to 2700 MHz, "<MHz>,<dBm>\n": a noise floor near -105 dBm with
broadcast FM, UHF TV multiplexes and wireless microphones, ISM/SRD carriers, cellular downlinks and
the 2.4 GHz Wi-Fi hump. Deterministic: the same file on every run.

    tools/make_demo_trace.py [output path]
"""

import math
import random
import sys
from pathlib import Path

START_MHZ = 15.0
STOP_MHZ = 2700.0
STEP_MHZ = 0.5
SEED = 20240613


def carrier(f, centre, level, width):
    """A narrow carrier: a peak falling off over `width` MHz on each side."""
    d = abs(f - centre)
    if d > width * 4:
        return None
    return level - 40.0 * (d / width) ** 2


def block(f, low, high, level, edge=1.0):
    """A flat-topped wideband signal (TV multiplex, LTE carrier) with sloped edges."""
    if low <= f <= high:
        return level
    d = low - f if f < low else f - high
    if d > edge * 4:
        return None
    return level - 12.0 * d / edge


def hump(f, centre, level, half_width):
    """A rounded Wi-Fi channel."""
    d = abs(f - centre)
    if d > half_width * 1.6:
        return None
    return level - 25.0 * (d / half_width) ** 2


def signals(f):
    levels = []

    # Broadcast FM, 88-108 MHz.
    for centre, level in [(88.6, -62), (89.9, -71), (91.3, -58), (93.5, -66), (95.8, -60), (97.4, -73),
                          (99.2, -55), (101.1, -64), (102.7, -69), (104.4, -57), (106.2, -67), (107.6, -72)]:
        levels.append(carrier(f, centre, level, 0.3))

    # Air band and marine VHF.
    levels.append(carrier(f, 124.5, -82, 0.2))
    levels.append(carrier(f, 156.8, -80, 0.2))

    # DAB multiplexes.
    for low in (174.9, 223.9):
        levels.append(block(f, low, low + 1.5, -78, 0.5))

    # ISM 433 and SRD 868.
    levels.append(carrier(f, 433.92, -68, 0.3))
    levels.append(carrier(f, 868.3, -74, 0.3))

    # UHF TV multiplexes (8 MHz channels) and wireless microphones between them.
    for channel, level in [(22, -72), (26, -75), (29, -70), (33, -78), (39, -73), (44, -76), (47, -71)]:
        low = 470.0 + (channel - 21) * 8.0
        levels.append(block(f, low + 0.2, low + 7.8, level, 0.4))
    for centre, level in [(606.5, -52), (607.3, -56), (614.1, -50), (626.3, -54), (643.2, -58), (651.7, -55)]:
        levels.append(carrier(f, centre, level, 0.25))

    # Cellular downlinks.
    levels.append(block(f, 791.0, 801.0, -74))   # LTE 800
    levels.append(block(f, 811.0, 821.0, -79))
    for centre, level in [(935.4, -70), (938.8, -76), (942.2, -68), (947.6, -73), (953.0, -71), (957.4, -77)]:
        levels.append(carrier(f, centre, level, 0.2))  # GSM 900
    levels.append(block(f, 1805.0, 1825.0, -76))  # LTE 1800
    levels.append(block(f, 1840.0, 1860.0, -81))
    levels.append(block(f, 2110.0, 2130.0, -78))  # UMTS/LTE 2100
    levels.append(block(f, 2140.0, 2155.0, -83))
    levels.append(block(f, 2620.0, 2640.0, -82))  # LTE 2600
    levels.append(block(f, 2655.0, 2675.0, -85))

    # Aircraft transponder replies.
    levels.append(carrier(f, 1090.0, -77, 0.3))

    # 2.4 GHz Wi-Fi channels 1, 6 and 11, plus a Bluetooth hopper's trail.
    for centre, level in [(2412.0, -66), (2437.0, -62), (2462.0, -71)]:
        levels.append(hump(f, centre, level, 10.0))
    for centre in (2402.0, 2426.0, 2450.0, 2480.0):
        levels.append(carrier(f, centre, -79, 0.4))

    return [level for level in levels if level is not None]


def trace():
    rng = random.Random(SEED)
    count = int(round((STOP_MHZ - START_MHZ) / STEP_MHZ)) + 1
    for i in range(count):
        f = START_MHZ + i * STEP_MHZ
        floor = -105.0 + rng.gauss(0.0, 1.6)
        # Sum powers so that overlapping signals add as they would on a real analyzer.
        power = 10 ** (floor / 10.0)
        for level in signals(f):
            power += 10 ** ((level + rng.gauss(0.0, 0.8)) / 10.0)
        dbm = int(math.floor(10.0 * math.log10(power) + 0.5))
        yield f, max(-120, min(-20, dbm))


def mhz_text(f):
    text = "%.3f" % f
    return text.rstrip("0").rstrip(".")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "src" / "resources" / "demoTrace1.csv"
    with open(out, "w", encoding="utf-8", newline="") as f:
        for frequency, amplitude in trace():
            f.write("%s,%d\n" % (mhz_text(frequency), amplitude))


if __name__ == "__main__":
    main()
