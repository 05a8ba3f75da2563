#!/usr/bin/env bash
# The font settings the window tests run under. Sourced by the Wine scripts; run directly, it
# runs a command on a machine without Roboto (the native window tests):
#   fonts.sh --without-roboto COMMAND [ARGUMENT...]
#
# PELLAMOR_WINE_FONTS chooses the Windows machine the Wine tests stand for:
#   roboto     (default) Roboto installed: Wine finds Linux's Roboto through fontconfig.
#   no-roboto  Roboto not installed: Linux's Roboto is hidden and Wine's font replacement
#              gives the theme's "Roboto" the face Windows' font mapper would (Arial's metrics).
# Wine keeps the font list it read in its wineserver for as long as that runs, so the two
# configurations use two prefixes (and two servers): the cached one and a copy beside it.

# Writes a fontconfig configuration that lists every font folder of this machine except those
# holding a Roboto face. Hiding fonts by fontconfig's <rejectfont> is not enough: Wine reads the
# folders' caches directly and would still find them; GTK honours both.
write_fonts_without_roboto() {
    local out=$1 dir
    {
        cat <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by scripts/fonts.sh: this machine's fonts without Roboto. -->
<fontconfig>
XML
        env -u FONTCONFIG_FILE fc-list --format '%{family[0]}\t%{file}\n' | awk -F'\t' '
            { sub(/\/[^\/]*$/, "", $2); roboto[$2] = roboto[$2] || ($1 ~ /^Roboto/); dirs[$2] = 1 }
            END { for (d in dirs) if (!roboto[d]) print d }' | sort |
            while read -r dir; do printf '  <dir>%s</dir>\n' "$dir"; done
        cat <<'XML'
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="family"><string>Roboto</string></patelt></pattern>
      <pattern><patelt name="family"><string>Roboto Condensed</string></patelt></pattern>
    </rejectfont>
  </selectfont>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
</fontconfig>
XML
    } >"$out.tmp"
    mv -f "$out.tmp" "$out"
}

# After wine_env: the prefix and fontconfig settings of PELLAMOR_WINE_FONTS.
wine_fonts_env() {
    case ${PELLAMOR_WINE_FONTS:-roboto} in
    roboto) ;;
    no-roboto)
        WINEPREFIX=$WINEPREFIX-no-roboto
        export FONTCONFIG_FILE=$WINEPREFIX/fonts-without-roboto.conf
        ;;
    *)
        echo "PELLAMOR_WINE_FONTS: roboto or no-roboto, not '$PELLAMOR_WINE_FONTS'" >&2
        return 2
        ;;
    esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    [ "${1:-}" = --without-roboto ] && [ $# -ge 2 ] ||
        { echo "usage: $0 --without-roboto COMMAND [ARGUMENT...]" >&2; exit 2; }
    shift
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    write_fonts_without_roboto "$work/fonts.conf"
    export FONTCONFIG_FILE=$work/fonts.conf
    "$@"
fi
