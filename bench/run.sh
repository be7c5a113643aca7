#!/usr/bin/env bash
# Measures the filters against the standard tools a user would pick for the same job,
# side by side on the same generated input, and writes bench/RESULTS.md.
# Run as: make bench   (or: bash bench/run.sh build/bin)
set -euo pipefail
export LC_ALL=C
BIN=$(cd "${1:-build/bin}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
tx_root=$(dirname "$HERE")
. "$tx_root/scripts/common.sh"
LINES=${BENCH_LINES:-2000000}
# Every command runs on one processor, the last this script may use: moved between
# processors, whose load and clock differ, a program would be timed on another machine
# each run. BENCH_CPU names another one.
if [ -z "${BENCH_PINNED:-}" ] && command -v taskset >/dev/null 2>&1; then
    cpus=$(taskset -pc $$ | sed 's/.*: //')
    last=${cpus##*,}
    export BENCH_PINNED=1
    exec taskset -c "${BENCH_CPU:-${last##*-}}" bash "$0" "$@"
fi
RUNS=${BENCH_RUNS:-10}

tx_need bench hyperfine:hyperfine mawk:mawk /usr/bin/time:time

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The commands run in the scratch directory: nothing they might write lands elsewhere.
cd "$WORK"

# The inputs (bench/corpus.awk): LINES short lines and an eighth as many of 250
# characters.
echo "bench: generating inputs in $WORK" >&2
awk -v kind=lines -v lines="$LINES" -f "$HERE/corpus.awk" > "$WORK/lines.txt"
awk -v kind=wide -v lines=$((LINES / 8)) -f "$HERE/corpus.awk" > "$WORK/wide.txt"
printf 'alpha=beta\r\n' > "$WORK/one.txt"
# The companion files, a line for each input line.
for input in lines wide; do
    n=$(wc -l < "$WORK/$input.txt")
    for pair in ab:ab xy:XY eq:=; do
        awk -v n="$n" -v t="${pair#*:}" 'BEGIN { for (i = 0; i < n; i++) printf "%s\r\n", t }' \
            > "$WORK/$input.${pair%%:*}"
    done
done

# The yardstick: the least work a line filter can do (bench/floor.cpp).
c++ -O2 -o "$WORK/floor" "$HERE/floor.cpp"

# job | our command | peer commands, separated by ";;". Every row times ours, each peer
# and the yardstick side by side on the same input. %C% stands for the prefix of the
# companion files made for the input (%C%.ab holds "ab" on every line, and so on).
JOBS=(
    "TxWindow 5 10|$BIN/TxWindow 5 10|cut -b 5-14"
    "TxOmit 5 10|$BIN/TxOmit 5 10|cut -b 1-4,15-"
    "TxWipe ALL a (frequent)|$BIN/TxWipe '\"a\"' ALL|tr -d a;;mawk '{gsub(/a/, \"\"); print}'"
    "TxWipe ALL # (rare)|$BIN/TxWipe '\"#\"' ALL|tr -d '#';;mawk '{gsub(/#/, \"\"); print}'"
    "TxWipe LEFT a|$BIN/TxWipe '\"a\"' LEFT|sed 's/^a*//';;mawk '{sub(/^a+/, \"\"); print}'"
    "TxWipe RIGHT a|$BIN/TxWipe '\"a\"' RIGHT|sed 's/a*\$//';;mawk '{sub(/a+\$/, \"\"); print}'"
    "TxWipe MIDDLE 5|$BIN/TxWipe '\"a\"' MIDDLE 5|sed 's/^\\(....\\)a*/\\1/';;mawk '{print substr(\$0, 1, 4) substr(\$0, 5 + match(substr(\$0, 5), /[^a]/) - 1)}'"
    "TxSwap ab XY (equal, frequent)|$BIN/TxSwap '\"ab\"' '\"XY\"'|sed s/ab/XY/g;;mawk '{gsub(/ab/, \"XY\"); print}'"
    "TxSwap a# XY (equal, rare)|$BIN/TxSwap '\"a#\"' '\"XY\"'|sed s/a#/XY/g;;mawk '{gsub(/a#/, \"XY\"); print}'"
    "TxSwap a Q (equal, 1 byte)|$BIN/TxSwap '\"a\"' '\"Q\"'|tr a Q;;sed s/a/Q/g"
    "TxSwap abcdefgh (equal, 8 bytes)|$BIN/TxSwap '\"abcdefgh\"' '\"ABCDEFGH\"'|sed s/abcdefgh/ABCDEFGH/g;;mawk '{gsub(/abcdefgh/, \"ABCDEFGH\"); print}'"
    "TxSwap 16 bytes (equal)|$BIN/TxSwap '\" abcdefgh field=\"' '\" ABCDEFGH FIELD=\"'|sed 's/ abcdefgh field=/ ABCDEFGH FIELD=/g';;mawk '{gsub(/ abcdefgh field=/, \" ABCDEFGH FIELD=\"); print}'"
    "TxSwap ab xyz (longer)|$BIN/TxSwap '\"ab\"' '\"xyz\"'|sed s/ab/xyz/g;;mawk '{gsub(/ab/, \"xyz\"); print}'"
    "TxSwap ab x (shorter)|$BIN/TxSwap '\"ab\"' '\"x\"'|sed s/ab/x/g;;mawk '{gsub(/ab/, \"x\"); print}'"
    "TxSwap a to 20 bytes (longer)|$BIN/TxSwap '\"a\"' '\"12345678901234567890\"'|sed s/a/12345678901234567890/g;;mawk '{gsub(/a/, \"12345678901234567890\"); print}'"
    "TxSwap 16 bytes to 1 (shorter)|$BIN/TxSwap '\" abcdefgh field=\"' '\"x\"'|sed 's/ abcdefgh field=/x/g';;mawk '{gsub(/ abcdefgh field=/, \"x\"); print}'"
    "TxSwap AB xy IGNORECASE|$BIN/TxSwap '\"AB\"' '\"xy\"' IGNORECASE|sed 's/ab/xy/gI'"
    "TxSwap companion files|$BIN/TxSwap %C%.ab %C%.xy|mawk '{getline s < \"%C%.ab\"; getline r < \"%C%.xy\"; gsub(s, r); print}'"
    "TxRetain AFTER =|$BIN/TxRetain AFTER '\"=\"'|cut -d= -f2-"
    "TxRetain AFTER = INCLUDED|$BIN/TxRetain AFTER '\"=\"' INCLUDED|sed 's/^[^=]*//';;mawk '{i = index(\$0, \"=\"); print i ? substr(\$0, i) : \"\"}'"
    "TxRetain AFTER ab|$BIN/TxRetain AFTER '\"ab\"'|mawk '{i = index(\$0, \"ab\"); print i ? substr(\$0, i + 2) : \"\"}'"
    "TxRetain BEFORE =|$BIN/TxRetain BEFORE '\"=\"'|cut -d= -f1"
    "TxRetain BEFORE abc|$BIN/TxRetain BEFORE '\"abc\"'|mawk '{i = index(\$0, \"abc\"); print i ? substr(\$0, 1, i - 1) : \"\"}'"
    "TxRetain AFTER = FROM 10|$BIN/TxRetain AFTER '\"=\"' FROM 10|mawk '{i = index(substr(\$0, 10), \"=\"); print i ? substr(\$0, 10 + i) : \"\"}'"
    "TxRetain AFTER a FROM -1|$BIN/TxRetain AFTER '\"a\"' FROM -1|sed 's/.*a//';;mawk '{n = split(\$0, p, \"a\"); print (n > 1 ? p[n] : \"\")}'"
    "TxRetain BEFORE ab FROM -2|$BIN/TxRetain BEFORE '\"ab\"' FROM -2|sed 's/^\\(.*\\)ab.*.\$/\\1/; t; s/.*//';;mawk '{s = substr(\$0, 1, length(\$0) - 1); i = 0; while ((j = index(substr(s, i + 1), \"ab\")) > 0) i += j; print i ? substr(\$0, 1, i - 1) : \"\"}'"
    "TxRetain AFTER AB IGNORECASE|$BIN/TxRetain AFTER '\"AB\"' IGNORECASE|mawk '{i = index(toupper(\$0), \"AB\"); print i ? substr(\$0, i + 2) : \"\"}'"
    "TxRetain AFTER companion file|$BIN/TxRetain AFTER %C%.eq|mawk '{getline s < \"%C%.eq\"; i = index(\$0, s); print i ? substr(\$0, i + length(s)) : \"\"}'"
    "TxJudge =|$BIN/TxJudge '\"=\"' '\"abc\"'|awk '{print (\$0 == \"abc\") ? 0 : 1}'"
    "TxJudge <>|$BIN/TxJudge '\"<>\"' '\"abc\"'|mawk '{print (\$0 != \"abc\") ? 0 : 1}'"
    "TxJudge <|$BIN/TxJudge '\"<\"' '\"m\"'|mawk '{print (\$0 < \"m\") ? 0 : 1}'"
    "TxJudge >|$BIN/TxJudge '\">\"' '\"m\"'|mawk '{print (\$0 > \"m\") ? 0 : 1}'"
    "TxJudge <=|$BIN/TxJudge '\"<=\"' '\"m\"'|mawk '{print (\$0 <= \"m\") ? 0 : 1}'"
    "TxJudge >=|$BIN/TxJudge '\">=\"' '\"m\"'|mawk '{print (\$0 >= \"m\") ? 0 : 1}'"
    "TxJudge = /I|$BIN/TxJudge '\"=\"' '\"ABC\"' /I|mawk '{print (toupper(\$0) == \"ABC\") ? 0 : 1}'"
    "TxJudge = /W|$BIN/TxJudge '\"=\"' '\"a b\"' /W|mawk '{gsub(/[ \\t]+/, \" \"); print (\$0 == \"a b\") ? 0 : 1}'"
    "TxJudge companion file|$BIN/TxJudge '\"=\"' %C%.ab|mawk '{getline s < \"%C%.ab\"; print (\$0 == s) ? 0 : 1}'"
    "TxField LEFT|$BIN/TxField '\"\$20\"' 90 LEFT|mawk '{printf \"%-90.90s\\n\", \$0}'"
    "TxField RIGHT|$BIN/TxField '\"\$20\"' 90 RIGHT|awk '{printf \"%90s\\n\", \$0}'"
    "TxField MIDDLE|$BIN/TxField '\"\$20\"' 90 MIDDLE|mawk '{n = 90 - length(\$0); l = int(n / 2); printf \"%*s%s%*s\\n\", l, \"\", \$0, n - l, \"\"}'"
    "TxPut 5|$BIN/TxPut 5 '\"XY\"'|sed 's/^\\(....\\)/\\1XY/'"
    "TxPut companion file|$BIN/TxPut 5 %C%.xy|mawk '{getline s < \"%C%.xy\"; print substr(\$0, 1, 4) s substr(\$0, 5)}'"
    "TxTile|$BIN/TxTile '\"-\"' 40|awk '{print \"----------------------------------------\"}'"
)
# Every filter has a job here.
for program in $(tx_programs filter); do
    case "${JOBS[*]}" in
        *"$BIN/$program "*) ;;
        *) echo "bench: no job for $program" >&2; exit 1 ;;
    esac
done

median_of() {  # the median time in seconds of command $2 in hyperfine's CSV $1
    awk -F, -v row="$2" 'NR == row + 1 { print $(NF - 4) }' "$1"
}

# side_by_side CSV COMMAND...: RUNS rounds, each one hyperfine run of every command in
# turn after a first round of warm-up, so that the machine's changing load falls on all
# of them alike; writes to CSV, in hyperfine's columns, the median of each command.
side_by_side() {
    local out=$1
    shift
    local round="$WORK/round.csv" all="$WORK/rounds.txt"
    : > "$all"
    hyperfine -i -w 1 -r 1 --style none "$@" > /dev/null
    for ((r = 0; r < RUNS; r++)); do
        hyperfine -i -r 1 --style none --export-csv "$round" "$@" > /dev/null
        awk -F, 'NR > 1 { print NR - 1, $(NF - 4) }' "$round" >> "$all"
    done
    echo "command,mean,stddev,median,user,system,min,max" > "$out"
    for ((c = 1; c <= $#; c++)); do
        awk -v c="$c" '$1 == c { print $2 }' "$all" | sort -g |
            awk -v c="$c" '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; print c ",0,0," m ",0,0,0,0" }' >> "$out"
    done
}

{
    echo "# Benchmark results"
    echo
    echo "Machine: $(nproc --all) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), every command on one of them,"
    echo "$(uname -sr), $(date -u +%Y-%m-%d). Input: $LINES lines of 20 to 80 characters"
    echo "($(du -m "$WORK/lines.txt" | cut -f1) MB) and $((LINES / 8)) lines of 250 characters; output to /dev/null."
    echo "Each row is $RUNS rounds of one run of ours, of each peer and of bench/floor.cpp in"
    echo "turn (hyperfine), so that the machine's changing load falls on all alike; times are"
    echo "medians, and a ratio below 1.0 means ours is faster (0.9 to 1.1 is a draw). The peer"
    echo "is the fastest of those named."
    echo
    echo "| job | input | ours (ms) | peer (ms) | floor (ms) | ours / peer | ours / floor | peer |"
    echo "|---|---|---:|---:|---:|---:|---:|---|"
} > "$WORK/results.md"

for input in lines wide; do
    IN="$WORK/$input.txt"
    for job in "${JOBS[@]}"; do
        job=${job//%C%/$WORK/$input}
        IFS='|' read -r name ours peers <<<"$job"
        [[ "$name" =~ ${BENCH_ONLY:-.} ]] || continue
        prog=${ours%% *}
        [ -x "$prog" ] || { echo "bench: $prog not built, skipped" >&2; continue; }
        cmds=("$ours < $IN > /dev/null")
        peer_list=()
        rest=$peers
        while [ -n "$rest" ]; do
            peer_list+=("${rest%%;;*}")
            [ "${rest%%;;*}" = "$rest" ] && rest= || rest=${rest#*;;}
        done
        for peer in "${peer_list[@]}"; do cmds+=("$peer < $IN > /dev/null"); done
        cmds+=("$WORK/floor < $IN > /dev/null")
        csv="$WORK/run.csv"
        side_by_side "$csv" "${cmds[@]}"
        # Rows of the CSV: ours, the peers, the yardstick. The fastest peer is the one shown.
        read -r k o p f < <(awk -F, '
            NR > 1 { t[NR] = $(NF - 4) }
            END { p = 3; for (r = 4; r < NR; r++) if (t[r] < t[p]) p = r; print p - 2, t[2], t[p], t[NR] }' "$csv")
        PEER=${peer_list[k - 1]} awk -v n="$name" -v i="$input" -v o="$o" -v p="$p" -v f="$f" \
            'BEGIN { printf "| %s | %s | %.1f | %.1f | %.1f | %.2f | %.2f | `%s` |\n", n, i, o*1000, p*1000, f*1000, o/p, o/f, ENVIRON["PEER"] }' \
            >> "$WORK/results.md"
    done
done

# Unix text (TX_TEXT=unix) against DOS text: the same jobs on the same lines ended by
# LF alone, so that the speed paths of the line reader and writer are seen in both.
UNIX_JOBS=(
    "TxWindow 5 10|$BIN/TxWindow 5 10|cut -b 5-14"
    "TxWipe ALL a (frequent)|$BIN/TxWipe '\"a\"' ALL|tr -d a"
    "TxSwap ab (frequent)|$BIN/TxSwap '\"ab\"' '\"XY\"'|sed s/ab/XY/g"
    "TxRetain AFTER|$BIN/TxRetain AFTER '\"=\"'|cut -d= -f2-"
)
tr -d '\r' < "$WORK/lines.txt" > "$WORK/lines-lf.txt"
{
    echo
    echo "Unix text (TX_TEXT=unix, the same lines ended by LF alone) beside DOS text:"
    echo
    echo "| job | input | DOS text (ms) | Unix text (ms) | Unix / DOS | peer on Unix text (ms) | peer |"
    echo "|---|---|---:|---:|---:|---:|---|"
} >> "$WORK/results.md"
for job in "${UNIX_JOBS[@]}"; do
    IFS='|' read -r name ours peer <<<"$job"
    [[ "$name" =~ ${BENCH_ONLY:-.} ]] || continue
    prog=${ours%% *}
    [ -x "$prog" ] || continue
    csv="$WORK/unix.csv"
    side_by_side "$csv" "$ours < $WORK/lines.txt > /dev/null" \
        "TX_TEXT=unix $ours < $WORK/lines-lf.txt > /dev/null" "$peer < $WORK/lines-lf.txt > /dev/null"
    d=$(median_of "$csv" 1) u=$(median_of "$csv" 2) p=$(median_of "$csv" 3)
    PEER=$peer awk -v n="$name" -v d="$d" -v u="$u" -v p="$p" \
        'BEGIN { printf "| %s | lines | %.1f | %.1f | %.2f | %.1f | `%s` |\n", n, d*1000, u*1000, u/d, p*1000, ENVIRON["PEER"] }' \
        >> "$WORK/results.md"
done

# The yardstick beside cat.
{
    echo
    echo "The least a line filter can do (bench/floor.cpp: memchr for each CR, one memcpy of"
    echo "each line and its CR LF into a 64 KiB buffer, no other rule), beside cat:"
    echo
    echo "| input | cat (ms) | least line filter (ms) | least / cat |"
    echo "|---|---:|---:|---:|"
} >> "$WORK/results.md"
for input in lines wide; do
    IN="$WORK/$input.txt"
    csv="$WORK/floor.csv"
    side_by_side "$csv" "cat < $IN > /dev/null" "$WORK/floor < $IN > /dev/null"
    c=$(median_of "$csv" 1) f=$(median_of "$csv" 2)
    awk -v i="$input" -v c="$c" -v f="$f" \
        'BEGIN { printf "| %s | %.1f | %.1f | %.2f |\n", i, c*1000, f*1000, f/c }' >> "$WORK/results.md"
done

# Start-up: each program started STARTUP_RUNS times in a row on one line, beside the
# least a Linux program costs (bench/least.cpp) and /bin/true, in rounds of every
# command in turn (bench/startup.c); the bounds: every program at most 1.5 times the
# least, and at most 64 KiB stripped.
STARTUP_RUNS=${BENCH_STARTUP_RUNS:-400}
STARTUP_ROUNDS=${BENCH_STARTUP_ROUNDS:-11}
cc -O2 -o "$WORK/startup" "$HERE/startup.c"
c++ -O2 -static -nostdlib -fno-pie -no-pie -fno-stack-protector -Wl,-z,noseparate-code \
    -Wl,--build-id=none -o "$WORK/least" "$HERE/least.cpp"
# The command line of each program of commands/programs.list, with its parameters.
declare -A STARTS=(
    [TxOmit]="1 2"
    [TxWindow]="1 5"
    [TxPut]="5 \"XY\""
    [TxRetain]="AFTER \"=\""
    [TxSwap]="\"ab\" \"XY\""
    [TxJudge]="\"=\" \"abc\""
    [TxField]="\"\$20\" 90 RIGHT"
    [TxWipe]="\"a\" ALL"
    [TxTile]="\"-\" 40"
    [TxAssign]="\"? \" ANSWER"
    [TxHelp]=""
)
start_args=(-- "$WORK/least" -- /bin/true)
start_names=("least program" /bin/true)
while read -r name _; do
    case $name in "" | "#"*) continue ;; esac
    [ -n "${STARTS[$name]+set}" ] || { echo "bench: no start-up command line for $name" >&2; exit 1; }
    [ -x "$BIN/$name" ] || { echo "bench: $BIN/$name not built, left out of the start-up table" >&2; continue; }
    read -r -a words <<<"${STARTS[$name]}"
    start_args+=(-- "$BIN/$name" "${words[@]}")
    start_names+=("$name")
done < "$HERE/../commands/programs.list"
: > "$WORK/assign.sh"  # TxAssign writes its assignments here
TXASSIGN_RESULT_FILE=$WORK/assign.sh ANSWER=xxxxxxxxxxxx \
    "$WORK/startup" "$STARTUP_RUNS" "$STARTUP_ROUNDS" "$WORK/one.txt" "${start_args[@]}" \
    > "$WORK/start.txt"
mapfile -t start_times < "$WORK/start.txt"
{
    echo
    echo "Start-up: every program started $STARTUP_RUNS times in a row on one line (bench/startup.c:"
    echo "fork, execve, wait), in $STARTUP_ROUNDS rounds of every command in turn; the median time of one"
    echo "run, beside the least a Linux program costs (bench/least.cpp: static, without the C"
    echo "library, copies its input to its output) and /bin/true. Bounds: at most 1.5 times the"
    echo "least program, at most 64 KiB stripped."
    echo
    echo "| program | one run (µs) | / least | stripped (bytes) |"
    echo "|---|---:|---:|---:|"
} >> "$WORK/results.md"
over=""
for ((i = 0; i < ${#start_names[@]}; i++)); do
    name=${start_names[i]}
    case $name in
        "least program") file="$WORK/least" ;;
        /bin/true) file="" ;;
        *) file="$BIN/$name" ;;
    esac
    size="-"
    if [ -n "$file" ]; then
        strip -o "$WORK/stripped" "$file"
        size=$(stat -c %s "$WORK/stripped")
    fi
    ratio=$(awk -v t="${start_times[i]}" -v l="${start_times[0]}" 'BEGIN { printf "%.2f", t / l }')
    echo "| $name | ${start_times[i]} | $ratio | $size |" >> "$WORK/results.md"
    if [ "$i" -ge 2 ]; then
        awk -v r="$ratio" 'BEGIN { exit !(r > 1.5) }' && over="$over $name (${ratio}x)"
        [ "$size" -gt 65536 ] && over="$over $name ($size bytes)"
    fi
done
{
    echo
    if [ -z "$over" ]; then echo "Every program is within both bounds."; else echo "Over a bound:$over."; fi
    echo
    echo "Peak memory (maximum resident set, KB) on the $LINES-line input and on one line:"
    echo
    echo "| program | large input | one line |"
    echo "|---|---:|---:|"
} >> "$WORK/results.md"
for job in "${JOBS[@]}"; do
    job=${job//%C%/$WORK/lines}
    IFS='|' read -r name ours peer <<<"$job"
    [[ "$name" =~ ${BENCH_ONLY:-.} ]] || continue
    prog=${ours%% *}
    [ -x "$prog" ] || continue
    big=$(sh -c "/usr/bin/time -f %M $ours < $WORK/lines.txt 2>&1 >/dev/null" | tail -1 || true)
    small=$(sh -c "/usr/bin/time -f %M $ours < $WORK/one.txt 2>&1 >/dev/null" | tail -1 || true)
    echo "| $name | $big | $small |" >> "$WORK/results.md"
done

cp "$WORK/results.md" "$HERE/RESULTS.md"
cat "$HERE/RESULTS.md"
if [ -n "$over" ]; then
    echo "bench: over a bound:$over" >&2
    exit 1
fi
