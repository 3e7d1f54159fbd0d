# What a fresh Debian 12 machine lacks for Bootcurator: the toolchain, Qt 6, the test and
# benchmark libraries, the fonts the windows name, the desktop folder lookup of the
# setup's launchers, and the tools that reach drives inside disk images (mtools; QEMU's
# qemu-nbd and qemu-img, nbdfuse and FUSE for the formats QEMU serves) and make test
# images (dosfstools, fdisk), the colour quantizer of logotool, the reader of logo packs
# (libarchive), and the maker of the man pages (scdoc).
BOOTCUR_PACKAGES=(cmake g++ make qt6-base-dev libxcb1-dev libgtest-dev libgmock-dev libbenchmark-dev
                  fonts-liberation2 fontconfig attr xdg-user-dirs mtools dosfstools fdisk
                  qemu-utils libnbd-bin fuse3 pkgconf libimagequant-dev libarchive-dev scdoc)
# A virtual X display, for a machine without a desktop.
BOOTCUR_DISPLAY_PACKAGES=(xvfb xauth)
# What the tests add: the virtual display, on which some show real windows,
# two window managers (twm, the smallest, and openbox, one of the desktop standards) and
# real input for the tests that cover windows and click, and the checkers of the
# launchers and of the AppStream metadata, and the makers of the logo packs the import's
# tests read (cab: gcab, lzh: jlha-utils; zip and 7z are made with Python and libarchive),
# and ImageMagick's import, which takes a picture of another program's window.
BOOTCUR_TEST_PACKAGES=("${BOOTCUR_DISPLAY_PACKAGES[@]}" twm openbox xfonts-base xdotool x11-utils
                       desktop-file-utils appstream gcab jlha-utils python3 imagemagick)
# What tools/package adds: Debian's tools that build a package and check it, and the
# compilers every package build requires (dpkg-buildpackage checks for build-essential).
BOOTCUR_PACKAGE_PACKAGES=(build-essential debhelper dpkg-dev lintian)

# Whether there is a display to show windows on, or Qt is told to draw without one. A
# display is asked, not guessed from its variable: one that does not answer is none.
has_display() {
    case "${QT_QPA_PLATFORM:-}" in
        "" | xcb* | wayland*) ;;
        *) return 0 ;;
    esac
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        local socket="$WAYLAND_DISPLAY"
        [ "${socket#/}" != "$socket" ] || socket="${XDG_RUNTIME_DIR:-/nonexistent}/$socket"
        socket_answers unix "$socket" && return 0
    fi
    [ -n "${DISPLAY:-}" ] || return 1
    # The whole handshake where the X tools are there; else whether the server listens.
    if command -v xdpyinfo >/dev/null 2>&1; then
        timeout 10 xdpyinfo >/dev/null 2>&1
        return
    fi
    local host="${DISPLAY%:*}" number="${DISPLAY##*:}"
    number="${number%%.*}"
    case "$host" in
        "" | unix) socket_answers unix "/tmp/.X11-unix/X$number" ;;
        *) socket_answers tcp "$host" "$((6000 + number))" ;;
    esac
}

# Whether something accepts a connection on a local socket (unix PATH) or a port (tcp HOST
# PORT), within a few seconds. Perl is part of every Debian system.
socket_answers() {
    timeout 5 perl -MSocket -e '
        my ($kind, $where, $port) = @ARGV;
        if ($kind eq "unix") {
            socket(my $s, AF_UNIX, SOCK_STREAM, 0) or exit 1;
            exit(connect($s, pack_sockaddr_un($where)) ? 0 : 1);
        }
        my $address = inet_aton($where) or exit 1;
        socket(my $s, AF_INET, SOCK_STREAM, 0) or exit 1;
        exit(connect($s, pack_sockaddr_in($port, $address)) ? 0 : 1);
    ' "$@" 2>/dev/null
}

# Installs the missing ones of BOOTCUR_PACKAGES and of the packages given, as root; anyone
# else is told the lines to run as root, and the script stops.
ensure_packages() {
    local missing=()
    local package
    for package in "${BOOTCUR_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        # dpkg's progress, a thousand lines on a fresh machine, is kept in a log and shown
        # only when the installation fails.
        local log
        log="$(mktemp)"
        if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
            >"$log" 2>&1; then
            tail -n 40 "$log" >&2
            echo "Installing the packages above failed (the whole log: $log)." >&2
            exit 1
        fi
        rm -f "$log"
        echo "Installed."
    else
        echo "Bootcurator needs these Debian packages. Run these two lines as root:" >&2
        echo "  apt-get update" >&2
        echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
}
