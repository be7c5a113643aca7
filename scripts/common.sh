# What the shell scripts of the tree share; sourced, with tx_root set to the top of
# the tree:
#   tx_root=$(cd "$(dirname "$0")/.." && pwd) && . "$tx_root/scripts/common.sh"

# tx_programs [KIND...]: the names of the programs of commands/programs.list, one a
# line, in the list's order; only those of the given kinds when kinds are named.
tx_programs() {
    awk -v kinds=" $* " '!/^#/ && NF == 6 && (kinds == "  " || index(kinds, " " $3 " ")) { print $1 }' \
        "$tx_root/commands/programs.list"
}
