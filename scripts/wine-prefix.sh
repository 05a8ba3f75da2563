#!/usr/bin/env bash
# Creates the project's 64-bit Wine prefix in the cache when it is missing, and prints its path.
# Also installs a small timeout.exe stand-in (Wine's cmd has no "timeout" command) when given
# its path as the first argument. Beside it, a copy that stands for a Windows machine without
# Roboto (scripts/fonts.sh); the font settings of both are applied on every run, because the
# cache is keyed by Wine's version only.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/fonts.sh"
wine_env

if [ ! -f "$WINEPREFIX/.pellamor-ready" ]; then
    log "creating Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    timeout 300 "$WINE64" wineboot -i </dev/null >/dev/null 2>&1 || true
    timeout 300 "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    [ -f "$WINEPREFIX/system.reg" ] || { echo "Wine prefix creation failed" >&2; exit 1; }
    touch "$WINEPREFIX/.pellamor-ready"
fi
# Wine links the user's Desktop, Documents, ... to the real home folder; tests and the demo
# create and delete files there, so each becomes a plain folder of the prefix.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
    if [ -L "$link" ]; then
        rm -f "$link"
        mkdir -p "$link"
    fi
done
# A 64-bit Windows keeps the 32-bit programs folder in the registry's 32-bit view, where the
# (32-bit) uninstaller reads it. A prefix made with Wine's 32-bit half has it from its own 32-bit
# set-up pass; without that half (a machine that runs no 32-bit code) it is written here, so
# that the x86_64 build's tests read the same value.
if ! wine_has_wow64 && { ! grep -q '^\[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\]' \
    "$WINEPREFIX/system.reg" || ! grep -q '"ProgramFilesDir"="C:\\\\Program Files (x86)"' \
    "$WINEPREFIX/system.reg"; }; then
    timeout 120 "$WINE64" reg add 'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion' \
        /v ProgramFilesDir /d 'C:\Program Files (x86)' /f </dev/null >/dev/null 2>&1 || true
    timeout 60 "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
fi
if [ $# -ge 1 ] && [ -f "$1" ]; then
    # The 32-bit cmd.exe runs from SysWOW64 and looks there; on Windows timeout.exe is in both.
    for system in system32 syswow64; do
        if [ -d "$WINEPREFIX/drive_c/windows/$system" ]; then
            cp -f "$1" "$WINEPREFIX/drive_c/windows/$system/timeout.exe"
        fi
    done
fi

# The font settings of a Windows machine, as a .reg file for the prefix $WINEPREFIX:
# - Replacements: a face a program asks for by name and the machine lacks is drawn in the face
#   Windows' font mapper gives a sans-serif request, Arial (Liberation Sans has its metrics).
#   Wine applies a replacement only when the named face is missing, so with Roboto installed
#   nothing changes.
# - SystemLink: Windows draws Chinese, Japanese and Korean characters in a UI face through the
#   CJK faces linked to it (Japanese first, as on a Western Windows); here Noto Sans CJK.
# - In the prefix without Roboto, the Roboto entries Wine noted among the installed fonts: Wine
#   loads every font listed there, fontconfig's view or not.
font_settings() {
    python3 - "$WINEPREFIX" "${PELLAMOR_WINE_FONTS:-roboto}" <<'PY'
import re, sys
prefix, fonts = sys.argv[1], sys.argv[2]
def multi(*items):
    data = "".join(item + "\0" for item in items).encode("ascii") + b"\0"
    return "hex(7):" + ",".join("%02x" % b for b in data)
links = multi(*(f"NotoSansCJK-Regular.ttc,Noto Sans CJK {region}" for region in ("JP", "SC", "TC", "KR")))
# Wine has none of Windows' UI faces: Liberation Sans stands in for them, as Wine's own fallback
# does, named so that their links apply.
lines = ["REGEDIT4", "", r"[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]"]
lines += [f'"{face}"="Liberation Sans"'
          for face in ("Roboto", "Arial", "Tahoma", "Segoe UI", "Microsoft Sans Serif")]
lines += ["",
         r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]"]
# A bold font looks its links up under its face's full name ("Arial Bold"), as on Windows.
for face in ("Tahoma", "Segoe UI", "Microsoft Sans Serif", "Arial", "Liberation Sans", "Roboto"):
    for name in (face, face + " Bold"):
        lines.append('"%s"=%s' % (name, links))
if fonts == "no-roboto":
    names = set()
    for name in ("system.reg", "user.reg"):
        with open(f"{prefix}/{name}", encoding="utf-8", errors="replace") as f:
            names |= set(re.findall(r'^"(Roboto[^"]*)"="[^"]*\.tt[fc]"$', f.read(), re.M | re.I))
    for key in (r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts",
                r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Fonts",
                r"HKEY_CURRENT_USER\Software\Wine\Fonts\External Fonts"):
        if names:
            lines += ["", f"[{key}]"] + [f'"{n}"=-' for n in sorted(names)]
print("\r\n".join(lines) + "\r\n")
PY
}

# Writes the font settings into the prefix $WINEPREFIX unless it has them already.
apply_font_settings() {
    local settings=$WINEPREFIX/pellamor-fonts.reg
    font_settings >"$settings.new"
    if cmp -s "$settings.new" "$settings" && [ -f "$WINEPREFIX/.pellamor-fonts" ]; then
        rm -f "$settings.new"
        return 0
    fi
    mv -f "$settings.new" "$settings"
    rm -f "$WINEPREFIX/.pellamor-fonts"
    timeout 120 "$WINE64" regedit /S 'Z:'"${settings//\//\\}" </dev/null >/dev/null 2>&1 || true
    timeout 60 "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    grep -q '^\[Software\\\\Wine\\\\Fonts\\\\Replacements\]' "$WINEPREFIX/user.reg" ||
        { echo "font settings not written to $WINEPREFIX" >&2; exit 1; }
    touch "$WINEPREFIX/.pellamor-fonts"
}
apply_font_settings

# A window run at another display scale sets the prefix's LogPixels for its time and back when
# it ends (tests/gui/wine-gui.sh); one killed before its end leaves it set: every run begins at
# 96 DPI.
reset_display_scale() {
    if grep -q '^"LogPixels"=dword:' "$WINEPREFIX/user.reg" &&
        grep '^"LogPixels"=dword:' "$WINEPREFIX/user.reg" | grep -vq 'dword:00000060$'; then
        timeout 60 "$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
            /d 96 /f </dev/null >/dev/null 2>&1 || true
        timeout 60 "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    fi
}
reset_display_scale

# The prefix without Roboto: a copy of the one above, with fontconfig's view of this machine's
# fonts less Roboto.
main_prefix=$WINEPREFIX
PELLAMOR_WINE_FONTS=no-roboto wine_fonts_env
if [ ! -f "$WINEPREFIX/.pellamor-ready" ]; then
    log "creating Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX" "$WINEPREFIX.tmp"
    cp -a "$main_prefix" "$WINEPREFIX.tmp"
    rm -f "$WINEPREFIX.tmp/.pellamor-fonts"
    mv "$WINEPREFIX.tmp" "$WINEPREFIX"
fi
write_fonts_without_roboto "$FONTCONFIG_FILE"
PELLAMOR_WINE_FONTS=no-roboto apply_font_settings
# A Roboto face Wine noted after the settings were written (a run that saw it) is removed next.
if grep -qi '^"Roboto[^"]*"="[^"]*\.tt[fc]"$' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"; then
    rm -f "$WINEPREFIX/.pellamor-fonts"
    PELLAMOR_WINE_FONTS=no-roboto apply_font_settings
fi
if [ $# -ge 1 ] && [ -f "$1" ]; then
    # The 32-bit cmd.exe runs from SysWOW64 and looks there; on Windows timeout.exe is in both.
    for system in system32 syswow64; do
        if [ -d "$WINEPREFIX/drive_c/windows/$system" ]; then
            cp -f "$1" "$WINEPREFIX/drive_c/windows/$system/timeout.exe"
        fi
    done
fi
echo "$main_prefix"
