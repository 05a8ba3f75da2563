# Shared settings of the project's scripts; sourced, not run.

PELLAMOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Heavy, reusable builds (Wine prefix, wxWidgets for Windows) live outside the clone.
: "${PELLAMOR_CACHE:=/var/cache/pellamor}"
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

# Packages every build needs (Debian names). Installed only when missing.
PELLAMOR_PACKAGES=(
    cmake ninja-build g++ clang clang-format libclang-rt-14-dev python3 curl time
    libgtest-dev libgmock-dev googletest
    libcurl4-openssl-dev libwxgtk3.2-dev libwxgtk-webview3.2-dev dpkg-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 xvfb xauth
    gettext librsvg2-bin imagemagick openbox fonts-roboto fonts-noto-cjk
    osslsigncode python3-pefile xdotool
)

log() { printf '== %s\n' "$*" >&2; }

wine_version() { dpkg-query -W -f='${Version}' wine64 2>/dev/null || echo none; }

# The Wine prefix the tests and the demo use, keyed by the Wine version.
wine_prefix() { echo "$PELLAMOR_CACHE/wine-$(wine_version)/prefix"; }

wine_env() {
    export WINEPREFIX
    WINEPREFIX=$(wine_prefix)
    export WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    unset DISPLAY
}
