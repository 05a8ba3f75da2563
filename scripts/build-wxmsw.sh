#!/usr/bin/env bash
# Builds static wxWidgets for Windows (wxMSW) with the MinGW-w64 cross compilers, from Debian's
# source packages: zlib and libpng first (the wxWidgets source package carries neither), then
# wxWidgets itself. One installed prefix per architecture, in the cache:
#   $PELLAMOR_CACHE/wxmsw/<triplet>-<key>/   (bin/wx-config, include/, lib/)
# The key covers the compiler version, the source package versions and the recipe id below, so a
# change to any of them builds anew; ".complete" is written last and marks a finished prefix.
# Usage: build-wxmsw.sh [x86_64|i686 ...]   (default: both). Prints each prefix on stdout.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(x86_64 i686)
root="$PELLAMOR_CACHE/wxmsw"
mkdir -p "$root"

# `apt-get source` needs a deb-src entry; the machine only lists binary packages by default.
ensure_sources() {
    if apt-cache showsrc wxwidgets3.2 2>/dev/null | grep -q '^Version:'; then
        return 0
    fi
    log "adding a deb-src entry for bookworm main"
    cat >/etc/apt/sources.list.d/pellamor-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get update -qq
}

src_version() {
    apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# Unpacks one source package into $root/src/<package>-<version> (once) and prints that folder.
fetch_source() {
    local pkg=$1 version=$2
    local dir="$root/src/$pkg-${version#*:}"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$dir.tmp"
        mkdir -p "$dir.tmp"
        (cd "$dir.tmp" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1)
        local unpacked
        unpacked=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
        [ -n "$unpacked" ] || { echo "apt-get source $pkg failed" >&2; exit 1; }
        mv "$unpacked" "$dir"
        rm -rf "$dir.tmp"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

ensure_sources
wx_version=$(src_version wxwidgets3.2)
zlib_version=$(src_version zlib)
png_version=$(src_version libpng1.6)
wx_src=$(fetch_source wxwidgets3.2 "$wx_version")
zlib_src=$(fetch_source zlib "$zlib_version")
png_src=$(fetch_source libpng1.6 "$png_version")
# Bump this id whenever a change below alters what gets built (flags, options, patches).
recipe=7d2f1c0a9e4b6a13
jobs=$(nproc)

for arch in "${archs[@]}"; do
    triplet=$arch-w64-mingw32
    cc=$triplet-gcc-posix
    cxx=$triplet-g++-posix
    # The i686 toolkit goes into the shipped program; the x86_64 one only serves the tests under
    # Wine, where a shorter build counts for more (-O1 compiles about a quarter faster than -O2).
    opt=-O2
    arch_recipe=$recipe
    if [ "$arch" = x86_64 ]; then
        opt=-O1
        arch_recipe=$recipe-O1
    fi
    key=$(printf '%s\n' "$($cxx --version | head -n 1)" "$wx_version" "$zlib_version" \
        "$png_version" "$arch_recipe" | sha256sum | cut -c1-12)
    prefix="$root/$triplet-$key"
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        continue
    fi
    log "building wxMSW for $triplet into $prefix"
    rm -rf "$prefix" "$root/build-$triplet"
    mkdir -p "$prefix/include" "$prefix/lib" "$root/build-$triplet"
    work="$root/build-$triplet"
    t0=$(date +%s)
    # No build or cache folder may end up in the libraries (__FILE__ in asserts, debug info):
    # release builds of the programs must be byte-identical wherever they are built.
    pmap="-ffile-prefix-map=$wx_src=/src/wx -ffile-prefix-map=$png_src=/src/png"
    pmap="$pmap -ffile-prefix-map=$zlib_src=/src/zlib -ffile-prefix-map=$work=/build"
    pmap="$pmap -ffile-prefix-map=$prefix=/prefix"

    # zlib: Debian's source drops the Windows makefiles; the library is its 15 C files.
    mkdir -p "$work/zlib"
    for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
        inflate inftrees trees uncompr zutil; do
        "$cc" $opt $pmap -c "$zlib_src/$c.c" -o "$work/zlib/$c.o"
    done
    "$triplet-ar" rcs "$prefix/lib/libz.a" "$work/zlib"/*.o
    cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$prefix/include/"

    # libpng, static, against that zlib.
    mkdir -p "$work/libpng"
    (cd "$work/libpng" && "$png_src/configure" --host="$triplet" --prefix="$prefix" \
        --disable-shared --enable-static CC="$cc" CFLAGS="$opt $pmap" \
        CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" >/dev/null)
    make -s -C "$work/libpng" -j"$jobs" >/dev/null
    make -s -C "$work/libpng" install >/dev/null 2>&1

    # wxWidgets: every optional feature off, then on again only what the programs and their
    # window tests use (the libraries come out at half the size of the default set's). A feature
    # left out here shows as a compile error in the programs (a class that does not exist), or,
    # for the few the toolkit uses by itself, in the window tests under Wine.
    features=(
        # files, text, time and the message catalogs
        intl log cmdline datetime file ffile textbuf textfile stdpaths streams printfposparam
        fontmap fontenum longlong any variant exceptions sysoptions stopwatch timer
        # the offer pages' in-memory and archive file systems
        filesystem fs_archive fs_zip arcstream zipstream
        # threads, libraries loaded at run time, COM, the registry, the single-instance lock and
        # the DDE conversation with a first instance
        threads dynlib dynamicloader ole dataobj clipboard regkey snglinst ipc
        # windows and controls
        button bmpbutton checkbox choice gauge stattext statbmp statline statbox textctrl
        hyperlink treectrl imaglist caret menus menubar accel validators tooltips mousewheel
        autoidman
        uxtheme ownerdrawn
        # dialogs (the folder dialog needs the tree control above) and the log's message box
        commondlg msgdlg dirdlg loggui
        # drawing: images, PNG, icons, GDI+ and the monitors
        image ico_cur xpm wxdib palette dccache geometry graphics_ctx display
        # the offer pages, accessibility, and the test's input simulation
        webview webviewie accessibility uiactionsim
    )
    enables=()
    for feature in "${features[@]}"; do
        enables+=("--enable-$feature")
    done
    mkdir -p "$work/wx"
    (cd "$work/wx" && "$wx_src/configure" --host="$triplet" --prefix="$prefix" \
        CC="$cc" CXX="$cxx" CFLAGS="$opt $pmap" CXXFLAGS="$opt $pmap" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
        PKG_CONFIG_PATH="$prefix/lib/pkgconfig" \
        --with-msw --disable-shared --enable-unicode --with-zlib=sys --with-libpng=sys \
        --without-libjpeg --without-libtiff --without-expat --without-liblzma \
        --with-regex=builtin --without-opengl --disable-all-features "${enables[@]}" >/dev/null)
    # The toolkit would remember its install prefix (this cache folder) as a string in every
    # program; nothing here asks for it, so a neutral value keeps build paths out of releases.
    sed -i 's|^#define wxINSTALL_PREFIX .*|#define wxINSTALL_PREFIX "/wx"|' \
        "$work"/wx/lib/wx/include/*/wx/setup.h
    make -s -C "$work/wx" -j"$jobs" >/dev/null
    make -s -C "$work/wx" install >/dev/null
    rm -rf "$work"
    log "wxMSW for $triplet built in $(($(date +%s) - t0)) s"
    touch "$prefix/.complete"
    echo "$prefix"
done
