# What a fresh Debian 12 machine lacks for Bootcurator: the toolchain, Qt 6, the test and
# benchmark libraries, the fonts the windows name, and the colour quantizer of logotool.
BOOTCUR_PACKAGES=(cmake g++ make qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
                  fonts-liberation2 fontconfig attr
                  pkgconf libimagequant-dev)

ensure_packages() {
    local missing=()
    local package
    for package in "${BOOTCUR_PACKAGES[@]}"; do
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
        echo "Bootcurator needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}
