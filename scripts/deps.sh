# shellcheck shell=bash
# The Debian packages the build, the tests and the game need, and the step that installs the missing ones.
# Sourced by ./play and ./test.

KR_PACKAGES=(
    build-essential cmake pkg-config
    libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-mixer-dev libbullet-dev libspng-dev libturbojpeg0-dev libstb-dev zlib1g-dev
    libgles-dev libegl-dev
    fonts-dejavu-core ca-certificates
)

# A function so the not-root path can be tried by redefining it.
kr_is_root() { [ "$(id -u)" -eq 0 ]; }

# Installs the packages of KR_PACKAGES that are not installed yet. Returns 1 when some are missing and
# cannot be installed here (not root, or apt failed).
kr_install_deps() {
    if ! command -v dpkg >/dev/null 2>&1; then
        echo "dpkg not found: not a Debian system; make sure these are installed: ${KR_PACKAGES[*]}" >&2
        return 0
    fi
    local missing=() p
    for p in "${KR_PACKAGES[@]}"; do
        # dpkg -s also knows removed packages whose configuration files remain; only "installed" counts.
        dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed$' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if ! kr_is_root; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}" </dev/null; }; then
        echo "apt-get could not install: ${missing[*]}" >&2
        return 1
    fi
}
