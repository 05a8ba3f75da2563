#!/usr/bin/env python3
"""Runs the JSON round-trip writer (arguments: the command line) and reads every text back with
Python's json module in its strict mode (no raw control characters): each line must decode to
[s, {s: s}] for its string s."""
import json
import subprocess
import sys

out = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, check=True, timeout=280).stdout
lines = [line.strip() for line in out.decode("ascii").splitlines() if line.strip()]
failures = 0
for line in lines:
    parts = line.split(" ")
    document = bytes.fromhex(parts[0]).decode("utf-8")
    expected = bytes.fromhex(parts[1] if len(parts) > 1 else "").decode("utf-8")
    try:
        value = json.loads(document, strict=True)
    except ValueError as error:
        print("not JSON: %r (%s)" % (document, error))
        failures += 1
        continue
    if value != [expected, {expected: expected}]:
        print("read back %r, expected %r" % (value, expected))
        failures += 1
print("%d texts, %d failures" % (len(lines), failures))
sys.exit(1 if failures or len(lines) < 300 else 0)
