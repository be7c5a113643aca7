# What the shell scripts of the tree share; sourced, with tx_root set to the top of
# the tree:
#   tx_root=$(cd "$(dirname "$0")/.." && pwd) && . "$tx_root/scripts/common.sh"

# tx_programs [KIND...]: the names of the programs of commands/programs.list, one a
# line, in the list's order; only those of the given kinds when kinds are named.
tx_programs() {
    awk -v kinds=" $* " '!/^#/ && NF == 6 && (kinds == "  " || index(kinds, " " $3 " ")) { print $1 }' \
        "$tx_root/commands/programs.list"
}

# tx_need WHO COMMAND:PACKAGES...: each COMMAND not on the PATH comes from its Debian
# packages (PACKAGES, separated by commas): installed with apt-get when running as
# root, otherwise named to the error stream for WHO, and the call fails.
tx_need() {
    tx_who=$1
    shift
    tx_missing=""
    for tx_pair in "$@"; do
        command -v "${tx_pair%%:*}" >/dev/null 2>&1 ||
            tx_missing="$tx_missing $(printf '%s' "${tx_pair#*:}" | tr , ' ')"
    done
    [ -n "$tx_missing" ] || return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "$tx_who: installing the Debian packages$tx_missing" >&2
        export DEBIAN_FRONTEND=noninteractive
        # shellcheck disable=SC2086
        apt-get install -y -q $tx_missing >/dev/null 2>&1 ||
            { apt-get update -q >/dev/null && apt-get install -y -q $tx_missing >/dev/null; }
    else
        echo "$tx_who needs the Debian packages$tx_missing: run as root or apt-get install$tx_missing" >&2
        return 1
    fi
}

# tx_version: the version of the package, the help program's in commands/programs.list
# (the one its banner names).
tx_version() {
    awk '!/^#/ && NF == 6 && $3 == "help" { print $4 }' "$tx_root/commands/programs.list"
}
