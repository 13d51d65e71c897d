#!/usr/bin/env python3
"""A long log that brings a finding for every QSO (each exchange is the report typed in the
wrong field) through norvel-host, plainly, with --check and with --json: the peak memory of
each run must stay within what a plain run may take, 4 times the log plus 64 MB.

usage: json-memory-run.py QSOS COUNTRY_FILE -- COMMAND [ARGUMENT]..."""
import os
import resource
import subprocess
import sys
import tempfile

PREFIXES = ["DL", "DK", "EA", "UA", "OE", "I", "K", "W"]
BANDS = [("160m", "1.838"), ("80m", "3.580"), ("40m", "7.040"), ("20m", "14.070"), ("15m", "21.070"), ("10m", "28.120")]


def field(name, value):
    return "<%s:%d>%s " % (name, len(value), value)


def write_log(path, qsos):
    with open(path, "w") as out:
        out.write("Made for the test\n<EOH>\n")
        for i in range(qsos):
            letters = "".join(chr(ord("A") + (i // 26 ** k) % 26) for k in range(4))
            band, mhz = BANDS[i % len(BANDS)]
            second = i * 172800 // qsos
            out.write(field("CALL", PREFIXES[i % len(PREFIXES)] + str(i % 10) + letters) +
                      field("QSO_DATE", "202402%02d" % (17 + second // 86400)) +
                      field("TIME_ON", "%02d%02d%02d" % (second % 86400 // 3600, second % 3600 // 60, second % 60)) +
                      field("BAND", band) + field("FREQ", mhz) + field("MODE", "PSK") + field("SUBMODE", "PSK31") +
                      field("RST_SENT", "599") + field("RST_RCVD", "599") + field("STX_STRING", "%03d" % (i % 1000)) +
                      field("SRX_STRING", "59") + field("STATION_CALLSIGN", "UA3XYZ") + "<EOR>\n")


# The peak resident memory of one run, in bytes: measured in a process of its own, whose
# children are that run alone.
MEASURE = ("import resource, subprocess, sys\n"
           "done = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)\n"
           "print(done.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024)\n"
           "sys.stderr.write(done.stderr.decode(errors='replace'))\n")


def main():
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    qsos, countries, command = int(sys.argv[1]), sys.argv[2], sys.argv[4:]
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "long.adi")
        write_log(log, qsos)
        bound = 4 * os.path.getsize(log) + 64 * 1024 * 1024
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(scratch, "state"))
        failed = False
        for options in ([], ["--check"], ["--json"]):
            run = command + ["--cty", countries, "--no-scp"] + options + [log]
            done = subprocess.run([sys.executable, "-c", MEASURE] + run, env=env, capture_output=True, text=True)
            status, peak = (int(word) for word in done.stdout.split())
            name = " ".join(options) or "plain"
            verdict = "ok  " if status == 0 and peak <= bound else "FAIL"
            print("%s %-8s exit %d, peak %d MB of %d MB allowed" % (verdict, name, status, peak >> 20, bound >> 20))
            if status != 0:
                print(done.stderr)
            failed = failed or verdict == "FAIL"
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
