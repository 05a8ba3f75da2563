#!/usr/bin/env python3
"""Checks that every folder includes only itself and the folders below it.

Each top-level folder of the uninstaller is one library; its quoted includes name the folder
first ("flow/client.h"). A line that includes a folder outside the allowed set is printed as
file:line and the script exits with 1. Tests are not checked.

    scripts/check_includes.py [ROOT]
"""

import os
import re
import sys

ROOT = os.path.abspath(
    sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

# Lowest first. Each folder may include itself and the folders listed for it.
BASE = {"system", "net"}
ALLOWED = {
    "system": {"system"},
    "net": {"system", "net"},
    "config": BASE | {"config"},
    "flow": BASE | {"config", "flow"},
    "i18n": BASE | {"config", "i18n"},
    "ui": BASE | {"config", "flow", "i18n", "ui"},
    "wizard": BASE | {"config", "flow", "i18n", "ui", "wizard"},
    "app": BASE | {"config", "flow", "i18n", "ui", "wizard", "app"},
    # The install demo is a program like app/; it is built with the tests and writes its
    # sample registry values through the test support.
    "demo": BASE | {"config", "flow", "i18n", "ui", "wizard", "app", "demo", "support"},
    # The driver installer shares nothing with the uninstaller.
    "Installer": {"Installer"},
}
# Headers generated into the build folder, included without a folder.
GENERATED = {"pellamor_version.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".cpp", ".h", ".hpp", ".cc", ".rc")


def check_file(path, shown, folder, problems):
    allowed = ALLOWED[folder]
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if "/" not in target:
                if target in GENERATED:
                    continue
                problems.append(f"{shown}:{number}: {target}: include by folder, e.g. \"{folder}/{target}\"")
                continue
            included = target.split("/", 1)[0]
            if included not in allowed:
                problems.append(
                    f"{shown}:{number}: {folder}/ may not include {target} "
                    f"(allowed: {', '.join(sorted(allowed))})")


def main():
    problems = []
    for folder in sorted(ALLOWED):
        top = os.path.join(ROOT, folder)
        for directory, _, files in os.walk(top):
            for name in sorted(files):
                if name.endswith(SOURCES):
                    path = os.path.join(directory, name)
                    check_file(path, os.path.relpath(path, ROOT), folder, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
