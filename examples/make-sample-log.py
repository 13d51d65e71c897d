#!/usr/bin/env python3
"""Writes sample-log.adi: a made-up 24-hour PSK contest log of UA3XYZ, for the README and
the end-to-end tests. Deterministic; rerun only to change the sample (then update the
golden files in the golden/ folders under tests/host/).

Calls are drawn from prefix families and kept only when they resolve, in Debian's
cty.csv, to the country they were drawn for, whose DXCC number and continent the records
then carry (for runs without a country file)."""

import random
import sys

CTY_CSV = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hamradio-files/cty.csv"
OUT = "sample-log.adi"
OWN_CALL, OWN_PREFIX = "UA3XYZ", "UA"
START_DAY, END_DAY = "20240217", "20240218"  # 12:00 UTC to 11:59 UTC
QSO_COUNT = 320

# Country (primary prefix), weight, call prefixes to draw from.
FAMILIES = [
    ("UA", 14, ["UA3", "RA3", "RN3", "UA6", "RK3", "RV6", "UA1", "RW4"]),
    ("DL", 12, ["DL1", "DL5", "DK3", "DJ7", "DO1", "DM2"]),
    ("SP", 6, ["SP3", "SP5", "SQ9", "SP9"]),
    ("UR", 6, ["UR5", "UT7", "UX1", "US0"]),
    ("I", 5, ["IK2", "IZ1", "I4", "IW3"]),
    ("OK", 4, ["OK1", "OK2", "OL5"]),
    ("F", 4, ["F5", "F4", "F6"]),
    ("G", 4, ["G3", "M0", "G4", "M1"]),
    ("EA", 4, ["EA3", "EA5", "EA7", "EB1"]),
    ("YO", 3, ["YO3", "YO9"]),
    ("HA", 3, ["HA5", "HA8"]),
    ("LZ", 3, ["LZ1", "LZ2"]),
    ("YU", 2, ["YU1", "YT2"]),
    ("9A", 2, ["9A2", "9A5"]),
    ("S5", 2, ["S51", "S57"]),
    ("OH", 2, ["OH2", "OH6"]),
    ("SM", 2, ["SM5", "SM0", "SA4"]),
    ("LA", 2, ["LA6", "LB3"]),
    ("OZ", 2, ["OZ1", "OZ7"]),
    ("ON", 2, ["ON4", "ON7"]),
    ("PA", 2, ["PA3", "PD0"]),
    ("HB", 1, ["HB9"]),
    ("OE", 2, ["OE1", "OE3"]),
    ("EI", 1, ["EI2", "EI7"]),
    ("CT", 1, ["CT1", "CT2"]),
    ("SV", 2, ["SV1", "SV2"]),
    ("ES", 1, ["ES1", "ES5"]),
    ("YL", 1, ["YL2"]),
    ("LY", 2, ["LY2", "LY3"]),
    ("EU", 2, ["EU1", "EW8"]),
    ("UA9", 6, ["UA9", "RA9", "RV9", "UA0", "RZ9"]),
    ("JA", 5, ["JA1", "JH3", "JR6", "JE1", "JF2", "JG1"]),
    ("BY", 2, ["BY1", "BG4", "BA7"]),
    ("HL", 2, ["HL1", "DS2"]),
    ("VU", 1, ["VU2"]),
    ("4X", 2, ["4X1", "4Z5"]),
    ("HS", 1, ["HS0", "E21"]),
    ("9M2", 1, ["9M2"]),
    ("A6", 1, ["A65", "A61"]),
    ("TA", 2, ["TA2", "TA3", "TA7"]),
    ("5B", 1, ["5B4"]),
    ("ZS", 2, ["ZS1", "ZS6"]),
    ("CN", 1, ["CN8"]),
    ("SU", 1, ["SU1"]),
    ("5Z", 1, ["5Z4"]),
    ("EA8", 1, ["EA8"]),
    ("9J", 1, ["9J2"]),
    ("K", 10, ["W1", "K2", "N3", "W4", "K5", "N6", "W7", "K8", "N9", "W0"]),
    ("VE", 3, ["VE3", "VE2", "VA3", "VE7"]),
    ("XE", 1, ["XE1", "XE2"]),
    ("KP4", 1, ["KP4", "WP4"]),
    ("KL", 1, ["KL7", "AL7"]),
    ("CO", 1, ["CO2", "CO8"]),
    ("PY", 4, ["PY2", "PU2", "PY1", "PY5"]),
    ("LU", 2, ["LU1", "LU7", "LW3"]),
    ("CE", 1, ["CE3", "CA3"]),
    ("CX", 1, ["CX2", "CX6"]),
    ("HK", 1, ["HK3", "HK4"]),
    ("YV", 1, ["YV5"]),
    ("OA", 1, ["OA4"]),
    ("VK", 3, ["VK2", "VK3", "VK4", "VK6"]),
    ("ZL", 2, ["ZL1", "ZL2", "ZL3"]),
    ("YB", 1, ["YB1", "YC2"]),
    ("DU", 1, ["DU1", "DV3"]),
    ("KH6", 1, ["KH6", "NH6"]),
]

# Portable forms, logged once each: call, the country it counts for (None: no country).
PORTABLE = [("EA8/DL4ABM", "EA8"), ("SP9XYZ/P", "SP"), ("OH2KW/MM", None), ("RA3TT/9", "UA9"),
            ("W1JTB/KH6", "KH6"), ("DL/OK1FUN", "DL")]

# (band, PSK calling frequency in MHz, weight by day, weight by night)
BANDS = [("160m", 1.838, 0, 2), ("80m", 3.580, 1, 5), ("40m", 7.040, 3, 6), ("20m", 14.070, 8, 3),
         ("15m", 21.070, 5, 1), ("10m", 28.120, 3, 0)]
SUBMODES = [("PSK31", 14), ("PSK63", 4), ("PSK125", 2)]
# Received exchanges the plug-in must refuse (None: not logged at all), and one it must
# take ("0599").
BAD_EXCHANGES = ["599", "599", "59", "12345", "5NN", "1A3", "", None]
TRICKY_GOOD = ["0599"]


def load_cty(path):
    """primary prefix -> (dxcc, continent); exact calls and prefixes -> primary prefix."""
    countries, exact, prefixes = {}, {}, {}
    for line in open(path, encoding="ascii"):
        cells = line.rstrip().rstrip(";").split(",")
        if len(cells) < 10:
            continue
        primary = cells[0].lstrip("*")
        countries[primary] = (cells[2], cells[3])
        for alias in cells[9].split():
            for mark in "([<{~":
                alias = alias.split(mark)[0]
            if alias.startswith("="):
                exact.setdefault(alias[1:], primary)
            else:
                prefixes.setdefault(alias, primary)
    return countries, exact, prefixes


def resolve(call, exact, prefixes):
    if call in exact:
        return exact[call]
    for n in range(len(call), 0, -1):
        if call[:n] in prefixes:
            return prefixes[call[:n]]
    return None


def adif_field(name, value):
    return "<%s:%d>%s" % (name, len(value.encode("ascii")), value)


def main():
    countries, exact, prefixes = load_cty(CTY_CSV)
    rng = random.Random(20240217)
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"

    def draw_call():
        while True:
            primary, _, heads = rng.choices(FAMILIES, weights=[f[1] for f in FAMILIES])[0]
            call = rng.choice(heads) + "".join(rng.choice(letters) for _ in range(rng.choice([2, 3, 3])))
            if call != OWN_CALL and resolve(call, exact, prefixes) == primary:
                return call, primary

    # Times spread over the 24 hours, in order.
    seconds = sorted(rng.sample(range(24 * 3600), QSO_COUNT))
    plan = [draw_call() for _ in range(QSO_COUNT - len(PORTABLE))]
    for i, portable in enumerate(PORTABLE):
        plan.insert(20 + i * 45, portable)
    assert resolve(OWN_CALL, exact, prefixes) == OWN_PREFIX

    qsos, worked = [], []
    for n, ((call, primary), t) in enumerate(zip(plan, seconds)):
        hour = (12 + t // 3600) % 24
        day = START_DAY if t < 12 * 3600 else END_DAY
        by_day = 7 <= hour < 17
        band, mhz = rng.choices([(b[0], b[1]) for b in BANDS], weights=[b[2] if by_day else b[3] for b in BANDS])[0]
        # Now and then a station worked before, on its band again (a duplicate) or on another.
        if worked and n % 23 == 11:
            call, primary, band, mhz = rng.choice(worked)
        elif worked and n % 29 == 7:
            call, primary, _, _ = rng.choice(worked)
        worked.append((call, primary, band, mhz))
        qsos.append({"call": call, "primary": primary, "band": band, "mhz": mhz, "day": day,
                     "time": "%02d%02d%02d" % (hour, t // 60 % 60, t % 60), "serial": n + 1})

    bad_at = {31 + 34 * i: x for i, x in enumerate(BAD_EXCHANGES + TRICKY_GOOD)}
    lines = ["Made-up NORVEL WW DX CONTEST log of %s for the examples and tests\n" % OWN_CALL,
             adif_field("ADIF_VER", "3.1.4") + "\n",
             adif_field("PROGRAMID", "make-sample-log.py") + "\n",
             adif_field("CREATED_TIMESTAMP", END_DAY + " 120000") + "\n",
             "<EOH>\n\n"]
    own_dxcc = countries[OWN_PREFIX][0]
    for i, q in enumerate(qsos):
        submode = rng.choices([s[0] for s in SUBMODES], weights=[s[1] for s in SUBMODES])[0]
        hz = round(q["mhz"] * 1e6) + rng.randrange(300, 2700) + 1000 * rng.randrange(0, 3)
        rcvd = bad_at.get(i, "%03d" % rng.randrange(1, 1300))
        fields = [("CALL", q["call"]), ("QSO_DATE", q["day"]), ("TIME_ON", q["time"]), ("BAND", q["band"]),
                  ("FREQ", "%d.%06d" % divmod(hz, 1000000)), ("MODE", "PSK"), ("SUBMODE", submode),
                  ("RST_SENT", "599"), ("RST_RCVD", rng.choice(["599", "599", "599", "589", "579"])),
                  ("STX_STRING", "%03d" % q["serial"])]
        if rcvd is not None:
            fields.append(("SRX_STRING", rcvd))
        if q["primary"] is None:
            fields.append(("DXCC", "0"))  # at sea: no country
        else:
            dxcc, continent = countries[q["primary"]]
            fields += [("DXCC", dxcc), ("CONT", continent)]
        fields += [("STATION_CALLSIGN", OWN_CALL), ("MY_DXCC", own_dxcc)]
        lines.append(" ".join(adif_field(k, v) for k, v in fields) + " <EOR>\n")

    with open(OUT, "w", encoding="ascii", newline="\n") as out:
        out.writelines(lines)
    print("%s: %d QSOs" % (OUT, len(qsos)))


if __name__ == "__main__":
    main()
