#!/usr/bin/python3
"""Checks the two shipped executables as a Windows user receives them.

    check_release.py [--forbid TEXT]... [--signed] UNINSTALLER INSTALLER

Prints each file's size, SHA-256 and imports, then every failed check; exits 1 when one fails.
Reads from the source tree: the version in CMakeLists.txt, the publisher and display name of
the product tables in config/config.cpp and the catalogs' sources, resources/po/*.po (compiled
with msgfmt for the comparison). --forbid names a text (a build folder, say) that must not
occur in either file.
"""

import argparse
import gettext
import glob
import hashlib
import io
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

import pefile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

CATALOG_CODES = ["en", "cs", "da", "de", "es", "fi", "fr", "hu", "it", "ja",
                 "nb", "nl", "pl", "pt", "ru", "sv", "tr", "uk", "zh"]
# RCDATA images: name -> (width, height).
IMAGE_SIZES = {
    "PRODUCTLOGO": (114, 114),
    "PRODUCTLOGOMINI": (50, 50),
    "CLOSEBTN": (10, 10),
    "MINIMIZEBTN": (12, 2),
    "DROPARROW": (14, 9),
    "CHECKBOX": (14, 11),
    "BACKARROW": (7, 11),
    "DASH": (16, 16),
}
# Each image at 100 %, 150 % and 200 % (sizes rounded half up), for the display's scale.
IMAGES = {f"{name}{suffix}": ((width * scale + 50) // 100, (height * scale + 50) // 100)
          for name, (width, height) in IMAGE_SIZES.items()
          for suffix, scale in (("", 100), ("_150", 150), ("_200", 200))}
ICON_GROUP = "MAINLOGO"
ICON_SIZES = {16, 32, 48, 256}

# Windows 7, 8, 8.1 and 10/11.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}

# DLLs that every Windows installation has. Anything else (the MinGW and C++ runtimes, the
# toolkit, zlib, libpng) would have to ship beside the program.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "cfgmgr32.dll", "comctl32.dll", "comdlg32.dll",
    "crypt32.dll", "dwmapi.dll", "gdi32.dll", "gdiplus.dll", "imm32.dll", "kernel32.dll",
    "msimg32.dll", "msvcrt.dll", "newdev.dll", "ntdll.dll", "ole32.dll", "oleacc.dll",
    "oleaut32.dll", "rpcrt4.dll", "secur32.dll", "setupapi.dll", "shell32.dll",
    "shlwapi.dll", "urlmon.dll", "user32.dll", "userenv.dll", "usp10.dll", "uxtheme.dll",
    "version.dll", "winhttp.dll", "wininet.dll", "winmm.dll", "winspool.drv", "ws2_32.dll",
    "wsock32.dll",
}

MB = 1024 * 1024


class Program:
    """What one shipped executable must be."""

    def __init__(self, name, machine, magic, max_size, common_controls, resources, absent=()):
        self.name = name
        self.machine = machine
        self.magic = magic
        self.max_size = max_size
        self.common_controls = common_controls
        self.resources = resources
        # Texts of code the program must not carry (narrow or UTF-16), with the reason.
        self.absent = absent


# The uninstaller's client always takes the uninstall flow: the install flow's web view (the
# toolkit's class names of the Internet Explorer engine) has no business in it.
UNINSTALLER = Program("PellamorUninstaller.exe", pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"],
                      0x10B, 12 * MB, True, True,
                      absent=[("wxWebView", "links the web engine of the install flow")])
INSTALLER = Program("Installer.exe", pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], 0x20B,
                    1 * MB, False, False)


# --- source facts -------------------------------------------------------------------------

def project_version():
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    match = re.search(r"project\(\s*\w+\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", text)
    return tuple(int(part) for part in match.groups())


def product_names():
    """Publisher of the product table and DisplayName of the branding, from their source."""
    text = open(os.path.join(ROOT, "config", "config.cpp"), encoding="utf-8").read()
    publisher = re.search(r'\{\s*L?"Publisher"\s*,\s*L"([^"]*)"\s*\}', text)
    display = re.search(r'\{\s*L?"DisplayName"\s*,\s*L"([^"]*)"\s*\}', text)
    return (publisher.group(1) if publisher else None, display.group(1) if display else None)


def compile_po(path):
    """The catalog msgfmt makes of a .po file, as a dictionary."""
    with tempfile.TemporaryDirectory() as folder:
        mo = os.path.join(folder, "out.mo")
        subprocess.run(["msgfmt", "--check-format", "-o", mo, path], check=True)
        with open(mo, "rb") as f:
            return read_mo(f.read())


def po_catalogs():
    """Language code (from the header) -> catalog dictionary, for every .po source."""
    catalogs = {}
    for path in sorted(glob.glob(os.path.join(ROOT, "resources", "po", "**", "*.po"),
                               recursive=True)):
        catalog = compile_po(path)
        stem = re.split(r"[-_.]", os.path.basename(path)[:-3])[-1].lower()
        catalogs[catalog_language(catalog) or stem] = catalog
    return catalogs


# --- contents -----------------------------------------------------------------------------

def read_mo(data):
    """The messages of an MO file (the header under ""); raises OSError when it is not one."""
    translations = gettext.GNUTranslations(io.BytesIO(data))
    catalog = dict(translations._catalog)  # pylint: disable=protected-access
    return catalog


def catalog_language(catalog):
    header = catalog.get("", "")
    match = re.search(r"^Language:\s*(\S+)", header, re.MULTILINE)
    # "zh_CN" and "pt-BR" name the catalogs "zh" and "pt".
    return re.split(r"[-_]", match.group(1))[0].lower() if match else None


def check_mo(name, data, expected):
    """Problems of one catalog resource against the catalog compiled from its source."""
    try:
        catalog = read_mo(data)
    except (OSError, UnicodeDecodeError, struct.error, IndexError, ValueError) as error:
        return [f"{name}: not a valid MO file ({error})"]
    if expected is None:
        return [f"{name}: no .po source for this language"]
    problems = []
    if "charset=UTF-8" not in catalog.get("", ""):
        problems.append(f"{name}: header does not declare UTF-8")
    missing = sorted(set(expected) - set(catalog))
    extra = sorted(set(catalog) - set(expected))
    changed = sorted(k for k in set(expected) & set(catalog) if expected[k] != catalog[k])
    for label, keys in (("missing", missing), ("not in the source", extra),
                        ("differs from the source", changed)):
        if keys:
            shown = ", ".join(repr(k)[:60] for k in keys[:3])
            problems.append(f"{name}: {len(keys)} message(s) {label}: {shown}")
    return problems


def png_size(data):
    """(width, height) of a PNG with 8-bit RGBA pixels that decodes completely; raises
    ValueError otherwise."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos = 8
    header = None
    idat = b""
    ended = False
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("truncated chunk")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError(f"truncated {kind!r} chunk")
        if zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            raise ValueError(f"bad CRC in {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
            break
        pos += 12 + length
    if header is None or not ended:
        raise ValueError("IHDR or IEND missing")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6:
        raise ValueError(f"not 8-bit RGBA (depth {depth}, colour type {colour})")
    if interlace != 0:
        raise ValueError("interlaced")
    pixels = zlib.decompress(idat)
    stride = 1 + 4 * width
    if len(pixels) != stride * height:
        raise ValueError("pixel data of the wrong length")
    if any(pixels[row * stride] > 4 for row in range(height)):
        raise ValueError("unknown row filter")
    return width, height


def check_manifest(text, common_controls):
    """Problems of an application manifest."""
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        return [f"manifest is not XML ({error})"]

    def local(tag):
        return tag.rsplit("}", 1)[-1]

    elements = list(root.iter())
    problems = []
    levels = [e for e in elements if local(e.tag) == "requestedExecutionLevel"]
    if len(levels) != 1 or levels[0].get("level") != "requireAdministrator":
        problems.append("manifest does not request requireAdministrator")
    elif levels[0].get("uiAccess", "false") != "false":
        problems.append("manifest asks for uiAccess")
    controls = [e for e in elements if local(e.tag) == "assemblyIdentity"
                and e.get("name") == "Microsoft.Windows.Common-Controls"]
    if common_controls and not any(e.get("version") == "6.0.0.0" for e in controls):
        problems.append("manifest lacks common controls version 6")
    systems = {e.get("Id", "").lower() for e in elements if local(e.tag) == "supportedOS"}
    if systems != SUPPORTED_OS:
        problems.append(f"manifest's supported systems differ: {sorted(systems)}")
    problems += check_dpi_awareness(root, common_controls)
    return problems


ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
WINDOWS_SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
WINDOWS_SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"


def check_dpi_awareness(root, window):
    """Problems of the DPI settings: a window program scales itself per monitor (version 2 first,
    per monitor and the system's scale for older Windows); a program without a window declares
    nothing."""
    settings = f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings"
    found = {}
    for element in root.iter():
        name = element.tag.rsplit("}", 1)[-1]
        if name in ("dpiAware", "dpiAwareness"):
            found.setdefault(name, []).append(element)
    if not window:
        return ["manifest declares DPI awareness"] if found else []
    aware = root.findall(f"{settings}/{{{WINDOWS_SETTINGS_2005}}}dpiAware")
    awareness = root.findall(f"{settings}/{{{WINDOWS_SETTINGS_2016}}}dpiAwareness")
    if len(found.get("dpiAware", [])) != 1 or len(aware) != 1 \
            or (aware[0].text or "").strip().lower() != "true/pm":
        return ["manifest lacks dpiAware true/pm (per-monitor on Windows 8.1 and older 10)"]
    values = [] if len(awareness) != 1 or len(found.get("dpiAwareness", [])) != 1 else \
        [v.strip().lower() for v in (awareness[0].text or "").split(",")]
    if values[:2] != ["permonitorv2", "permonitor"]:
        return ["manifest's dpiAwareness is not \"PerMonitorV2, PerMonitor\""]
    return []


# --- the executable -----------------------------------------------------------------------

def resource_table(pe):
    """{type: {name: [bytes of each language]}} with numeric types and names as ints and
    named ones in upper case, in the file's order."""
    table = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return table
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        kind_key = str(kind.name).upper() if kind.name is not None else kind.id
        names = table.setdefault(kind_key, {})
        for entry in kind.directory.entries:
            name_key = str(entry.name).upper() if entry.name is not None else entry.id
            for language in entry.directory.entries:
                rva = language.data.struct.OffsetToData
                size = language.data.struct.Size
                names.setdefault(name_key, []).append(pe.get_data(rva, size))
    return table


def resource_time_stamps(pe):
    """Time stamps of every resource directory."""
    stamps = []
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return stamps

    def walk(directory):
        stamps.append(directory.struct.TimeDateStamp)
        for entry in directory.entries:
            if hasattr(entry, "directory"):
                walk(entry.directory)

    walk(pe.DIRECTORY_ENTRY_RESOURCE)
    return stamps


def imports(pe):
    if not hasattr(pe, "DIRECTORY_ENTRY_IMPORT"):
        return []
    return [entry.dll.decode("ascii", "replace") for entry in pe.DIRECTORY_ENTRY_IMPORT]


def check_version(pe, program):
    problems = []
    major, minor, patch = project_version()
    publisher, display = product_names()
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        return ["no version information"]
    ms, ls = (major << 16) | minor, patch << 16
    info = fixed[0]
    if (info.FileVersionMS, info.FileVersionLS) != (ms, ls):
        problems.append("fixed file version is not the project version")
    if (info.ProductVersionMS, info.ProductVersionLS) != (ms, ls):
        problems.append("fixed product version is not the project version")
    strings = {}
    for file_info in getattr(pe, "FileInfo", []):
        for block in file_info:
            for table in getattr(block, "StringTable", []):
                for key, value in table.entries.items():
                    strings[key.decode()] = value.decode()
    text = f"{major}.{minor}.{patch}"
    expected = {
        "CompanyName": publisher,
        "ProductName": display,
        "FileVersion": text,
        "ProductVersion": text,
        "OriginalFilename": program.name,
    }
    for key, value in expected.items():
        if value is None:
            problems.append(f"{key}: its source value was not found in config/config.cpp")
        elif strings.get(key) != value:
            problems.append(f"version field {key} is {strings.get(key)!r}, not {value!r}")
    if not strings.get("FileDescription"):
        problems.append("version field FileDescription is empty")
    return problems


def check_icon_group(table):
    groups = table.get(pefile.RESOURCE_TYPE["RT_GROUP_ICON"], {})
    if ICON_GROUP not in groups:
        return [f"icon group {ICON_GROUP} missing"]
    problems = []
    if next(iter(groups)) != ICON_GROUP:
        problems.append(f"icon group {ICON_GROUP} is not the first (Explorer shows the first)")
    data = groups[ICON_GROUP][0]
    icons = table.get(pefile.RESOURCE_TYPE["RT_ICON"], {})
    _, kind, count = struct.unpack("<HHH", data[:6])
    sizes = set()
    for i in range(count):
        width, height, _, _, _, bits, _, icon_id = struct.unpack(
            "<BBBBHHIH", data[6 + 14 * i:20 + 14 * i])
        size = width or 256
        sizes.add(size)
        if bits != 32 or (height or 256) != size:
            problems.append(f"{ICON_GROUP}: the {size}-pixel image is not square 32-bit")
        if icon_id not in icons:
            problems.append(f"{ICON_GROUP}: icon {icon_id} missing")
    if kind != 1 or sizes != ICON_SIZES:
        problems.append(f"{ICON_GROUP}: sizes {sorted(sizes)}, expected {sorted(ICON_SIZES)}")
    return problems


def check_resources(table):
    problems = check_icon_group(table)
    rcdata = table.get(pefile.RESOURCE_TYPE["RT_RCDATA"], {})
    for name, size in IMAGES.items():
        if name not in rcdata:
            problems.append(f"image {name} missing")
            continue
        try:
            actual = png_size(rcdata[name][0])
            if actual != size:
                problems.append(f"image {name} is {actual[0]}x{actual[1]}, not "
                                f"{size[0]}x{size[1]}")
        except (ValueError, zlib.error, struct.error) as error:
            problems.append(f"image {name} does not decode as PNG: {error}")
    catalogs = table.get("MOFILE", {})
    expected_names = {f"PELLAMOR_{code.upper()}" for code in CATALOG_CODES}
    for name in sorted(set(catalogs) - expected_names, key=str):
        problems.append(f"unexpected catalog resource {name}")
    sources = po_catalogs()
    for code in CATALOG_CODES:
        name = f"PELLAMOR_{code.upper()}"
        if name not in catalogs:
            problems.append(f"catalog {name} missing")
            continue
        problems += check_mo(name, catalogs[name][0], sources.get(code))
        language = catalog_language(read_mo_or_empty(catalogs[name][0]))
        if language not in (code, None):
            problems.append(f"{name}: header names the language {language}")
    return problems


def read_mo_or_empty(data):
    try:
        return read_mo(data)
    except (OSError, UnicodeDecodeError, struct.error, IndexError, ValueError):
        return {}


def check_program(path, program, forbidden, signed):
    data = open(path, "rb").read()
    pe = pefile.PE(data=data)
    names = imports(pe)
    print(f"{program.name}: {len(data)} bytes ({len(data) / MB:.2f} MB), "
          f"sha256 {hashlib.sha256(data).hexdigest()}")
    print(f"  imports: {', '.join(names)}")
    problems = []
    if len(data) >= program.max_size:
        problems.append(f"size {len(data)} is not below {program.max_size // MB} MB")
    if pe.FILE_HEADER.Machine != program.machine:
        problems.append(f"machine {pe.FILE_HEADER.Machine:#x}, expected {program.machine:#x}")
    if pe.OPTIONAL_HEADER.Magic != program.magic:
        problems.append(f"optional header magic {pe.OPTIONAL_HEADER.Magic:#x}")
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        problems.append(f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, expected Windows GUI")
    if pe.FILE_HEADER.TimeDateStamp != 0 or any(resource_time_stamps(pe)):
        problems.append("time stamp in the PE header or the resource directory")
    hardening = (pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE"]
                 | pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_NX_COMPAT"])
    if pe.OPTIONAL_HEADER.DllCharacteristics & hardening != hardening:
        problems.append("address space randomisation or data execution prevention is off")
    if hasattr(pe, "DIRECTORY_ENTRY_DEBUG"):
        problems.append("debug directory present")
    if pe.FILE_HEADER.PointerToSymbolTable or pe.FILE_HEADER.NumberOfSymbols or any(
            s.Name.rstrip(b"\0").startswith(b".debug") for s in pe.sections):
        problems.append("not stripped (symbols or debug sections)")
    foreign = [n for n in names if n.lower() not in SYSTEM_DLLS]
    if foreign:
        problems.append(f"imports DLLs that are not part of Windows: {', '.join(foreign)}")
    security = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
    if signed and security.Size == 0:
        problems.append("not signed")
    for text in forbidden:
        for encoded in (text.encode(), text.encode("utf-16-le")):
            if encoded in data:
                problems.append(f"contains the build path {text}")
                break
    for text, reason in program.absent:
        if text.encode() in data or text.encode("utf-16-le") in data:
            problems.append(f"{reason} ({text})")

    table = resource_table(pe)
    manifests = table.get(pefile.RESOURCE_TYPE["RT_MANIFEST"], {})
    if list(manifests) != [1] or len(manifests[1]) != 1:
        problems.append("not exactly one manifest with ID 1")
    else:
        problems += check_manifest(manifests[1][0], program.common_controls)
    problems += check_version(pe, program)
    if program.resources:
        problems += check_resources(table)
    for problem in problems:
        print(f"  FAIL {problem}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("uninstaller")
    parser.add_argument("installer")
    parser.add_argument("--forbid", action="append", default=[],
                        help="text that must not occur in the files (a build folder)")
    parser.add_argument("--signed", action="store_true", help="both files must carry a signature")
    args = parser.parse_args()
    problems = check_program(args.uninstaller, UNINSTALLER, args.forbid, args.signed)
    problems += check_program(args.installer, INSTALLER, args.forbid, args.signed)
    print(f"release check: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
