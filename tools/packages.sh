# What a fresh Debian 12 machine lacks for Bootcurator: the toolchain, Qt 6, the test and
# benchmark libraries, the fonts the windows name, the desktop folder lookup of the
# setup's launchers, and the tools that reach drives inside disk images (mtools) and make
# test images (dosfstools, fdisk), and the colour quantizer of logotool.
BOOTCUR_PACKAGES=(cmake g++ make qt6-base-dev libxcb1-dev libgtest-dev libgmock-dev libbenchmark-dev
                  fonts-liberation2 fontconfig attr xdg-user-dirs mtools dosfstools fdisk
                  pkgconf libimagequant-dev)
# A virtual X display, for a machine without a desktop.
BOOTCUR_DISPLAY_PACKAGES=(xvfb xauth)
# What the tests add: the virtual display, on which some show real windows,
# two window managers (twm, the smallest, and openbox, one of the desktop standards) and
# real input for the tests that cover windows and click, and the checker of the setup's
# launchers.
BOOTCUR_TEST_PACKAGES=("${BOOTCUR_DISPLAY_PACKAGES[@]}" twm openbox xfonts-base xdotool x11-utils
                       desktop-file-utils)

# Whether there is a display to show windows on (or Qt is told where to draw instead).
has_display() {
    [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]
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
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Bootcurator needs these Debian packages. Run these two lines as root:" >&2
        echo "  apt-get update" >&2
        echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
}
