#!/usr/bin/env python3
"""Checks the translation catalogs against the key set before they are compiled.

  check_catalogs.py [--stamp FILE] TEMPLATE CATALOG.po...
  check_catalogs.py --extracted POT TEMPLATE

Every catalog must translate exactly the identifiers of TEMPLATE, each with a non-empty text
that keeps the identifier's printf conversions and, where there are any, the c-format flag (so
that msgfmt --check compares them), and carry a UTF-8 header whose Language is the file's code
and whose Plural-Forms is gettext's usual one for that language. The template's messages with
conversions carry the flag too. Two catalogs differ on purpose: en.po holds only the five product texts (each its
own translation) and nb.po holds the description as its two sentences instead of the whole.
With --extracted, every identifier that xgettext found in the code must be in the key set or be
one of the few texts that no catalog translates. Exit code 1 and one line per fault otherwise.
"""

import argparse
import pathlib
import re
import sys

DESCRIPTION = ("Fix and update all the device drivers by yourself. The software is totally free "
               "and you do not need call to service center.")
PRODUCT_TEXTS = {
    "Daily updated drivers database",
    "Find missing drivers",
    DESCRIPTION,
    "Install drivers automatically in one click",
    "Update old drivers",
}
DESCRIPTION_PARTS = {
    "Fix and update all the device drivers by yourself",
    "The software is totally free and you do not need call to service center.",
}
# Shown in English in every language.
UNTRANSLATED = {"Connection error: %i", "Error", "100% Free", "Installation error"}

# gettext's usual plural rule of each language; pt is Brazilian Portuguese, zh Simplified Chinese.
TWO_FORMS = "nplurals=2; plural=(n != 1);"
ONE_AND_ZERO = "nplurals=2; plural=(n > 1);"
ONE_FORM = "nplurals=1; plural=0;"
SLAVIC = ("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
          "(n%100<10 || n%100>=20) ? 1 : 2);")
PLURAL_FORMS = {
    "cs": "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;",
    "da": TWO_FORMS, "de": TWO_FORMS, "en": TWO_FORMS, "es": TWO_FORMS, "fi": TWO_FORMS,
    "fr": ONE_AND_ZERO, "hu": TWO_FORMS, "it": TWO_FORMS, "ja": ONE_FORM, "nb": TWO_FORMS,
    "nl": TWO_FORMS,
    "pl": "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
    "pt": ONE_AND_ZERO, "ru": SLAVIC, "sv": TWO_FORMS, "tr": TWO_FORMS, "uk": SLAVIC,
    "zh": ONE_FORM,
}

CONVERSION = re.compile(r"%(?:%|[-+ #0-9.*$lh]*[a-zA-Z])")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise ValueError(f"{where}: expected a quoted string")
    body = text[1:-1]
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), body)


def read_catalog(path):
    """The (msgid, msgstr, flags) entries of a .po file, header included, in file order."""
    entries = []
    msgid = msgstr = None
    field = None
    flags = set()
    lines = path.read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines + [""], start=1):
        where = f"{path.name}:{number}"
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            if msgstr is not None:
                entries.append((msgid, msgstr, flags))
                msgid = msgstr = field = None
                flags = set()
            if stripped.startswith("#,"):
                flags |= {flag.strip() for flag in stripped[2:].split(",")}
            continue
        if stripped.startswith("msgid "):
            if msgstr is not None:
                entries.append((msgid, msgstr, flags))
                msgstr = None
                flags = set()
            msgid, field = unquote(stripped[6:], where), "id"
        elif stripped.startswith("msgstr "):
            msgstr, field = unquote(stripped[7:], where), "str"
        elif stripped.startswith('"') and field == "id":
            msgid += unquote(stripped, where)
        elif stripped.startswith('"') and field == "str":
            msgstr += unquote(stripped, where)
        else:
            raise ValueError(f"{where}: unexpected line (plural forms and contexts are unused)")
    return entries


def expected_ids(code, key_set):
    if code == "en":
        return PRODUCT_TEXTS
    if code == "nb":
        return (key_set - {DESCRIPTION}) | DESCRIPTION_PARTS
    return key_set


def format_faults(path, messages):
    """A fault for each message with printf conversions that lacks the c-format flag."""
    return [f"{path.name}: {msgid!r} holds a conversion but lacks '#, c-format'"
            for msgid, _, flags in messages
            if CONVERSION.findall(msgid) and "c-format" not in flags]


def check_catalog(path, key_set):
    faults = []
    code = path.stem
    try:
        entries = read_catalog(path)
    except ValueError as error:
        return [str(error)]
    header = [text for msgid, text, _ in entries if msgid == ""]
    if len(header) != 1:
        faults.append(f"{path.name}: needs exactly one header entry")
    else:
        fields = dict(line.split(": ", 1) for line in header[0].splitlines() if ": " in line)
        if fields.get("Language") != code:
            faults.append(f"{path.name}: header Language is {fields.get('Language')!r}, not {code!r}")
        if "charset=UTF-8" not in fields.get("Content-Type", ""):
            faults.append(f"{path.name}: header Content-Type is not UTF-8")
        if fields.get("Plural-Forms") != PLURAL_FORMS.get(code):
            faults.append(f"{path.name}: header Plural-Forms is {fields.get('Plural-Forms')!r}, "
                          f"not {PLURAL_FORMS.get(code)!r}")
    messages = [(msgid, text, flags) for msgid, text, flags in entries if msgid != ""]
    ids = [msgid for msgid, _, _ in messages]
    wanted = expected_ids(code, key_set)
    for msgid in sorted(wanted - set(ids)):
        faults.append(f"{path.name}: lacks {msgid!r}")
    for msgid in sorted(set(ids) - wanted):
        faults.append(f"{path.name}: holds {msgid!r}, which is not in the key set")
    for msgid in sorted({i for i in ids if ids.count(i) > 1}):
        faults.append(f"{path.name}: holds {msgid!r} twice")
    faults += format_faults(path, messages)
    for msgid, text, flags in messages:
        if not text:
            faults.append(f"{path.name}: {msgid!r} is not translated")
        elif "fuzzy" in flags:
            faults.append(f"{path.name}: {msgid!r} is marked fuzzy")
        elif sorted(CONVERSION.findall(msgid)) != sorted(CONVERSION.findall(text)):
            faults.append(f"{path.name}: {msgid!r} and its translation differ in placeholders")
        if code == "en" and text != msgid:
            faults.append(f"{path.name}: {msgid!r} must be its own translation")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stamp", type=pathlib.Path, help="touched when every check passes")
    parser.add_argument("--extracted", type=pathlib.Path, help="a .pot made by xgettext")
    parser.add_argument("template", type=pathlib.Path)
    parser.add_argument("catalogs", type=pathlib.Path, nargs="*")
    args = parser.parse_args()

    template = [entry for entry in read_catalog(args.template) if entry[0]]
    key_set = {msgid for msgid, _, _ in template}
    faults = format_faults(args.template, template)
    for path in args.catalogs:
        faults += check_catalog(path, key_set)
    if args.extracted:
        known = key_set | DESCRIPTION_PARTS | UNTRANSLATED
        for msgid, _, _ in read_catalog(args.extracted):
            if msgid and msgid not in known:
                faults.append(f"{args.extracted.name}: the code uses {msgid!r}, which no catalog has")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    if args.stamp:
        args.stamp.write_text("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
