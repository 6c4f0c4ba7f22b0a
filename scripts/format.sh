# shellcheck shell=bash
# The C++ format check: every C++ source the project tracks must be as clang-format 14 writes it with the
# .clang-format at the root. Sourced by ./test; `scripts/format.sh --fix` rewrites the files in place.

KR_FORMAT_TOOL=clang-format-14
KR_FORMAT_PACKAGE=clang-format-14

# The C++ files under version control (every one is the project's own; nothing third-party is vendored).
kr_format_files() {
    git ls-files -- '*.cpp' '*.h' '*.cc' '*.hpp'
}

# Installs the formatter when it is missing and this is root; returns 1 when it cannot be had.
kr_format_tool() {
    command -v "$KR_FORMAT_TOOL" >/dev/null && return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "Installing $KR_FORMAT_PACKAGE for the format check"
        local install=(apt-get install -y --no-install-recommends "$KR_FORMAT_PACKAGE")
        # A fresh machine may have no package lists yet: read them once and try again.
        DEBIAN_FRONTEND=noninteractive "${install[@]}" </dev/null >/dev/null 2>&1 ||
            { apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive "${install[@]}" </dev/null >/dev/null; } &&
            return 0
    fi
    echo "$KR_FORMAT_TOOL not found (Debian: $KR_FORMAT_PACKAGE)" >&2
    return 1
}

# Lists the files the formatter would change and returns 1 if there are any.
kr_check_format() {
    kr_format_tool || return 1
    local unformatted
    # One short line per file that differs, so parallel runs cannot interleave their output.
    unformatted=$(kr_format_files | xargs -r -P "$(nproc)" -n 20 sh -c \
        'for f; do "$0" "$f" | cmp -s - "$f" || echo "$f"; done' "$KR_FORMAT_TOOL" | sort)
    [ -z "$unformatted" ] && return 0
    echo "Not formatted ($(wc -l <<<"$unformatted") files; fix with: scripts/format.sh --fix):" >&2
    sed 's/^/  /' <<<"$unformatted" >&2
    return 1
}

# Run directly with --fix: formats every tracked C++ file in place.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    cd "$(dirname "$0")/.."
    if [ "${1:-}" = --fix ]; then
        kr_format_tool && kr_format_files | xargs -r -P "$(nproc)" -n 20 "$KR_FORMAT_TOOL" -i
    else
        kr_check_format
    fi
fi
