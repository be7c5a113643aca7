#!/usr/bin/env bash
# Times the DOS programs inside DOSBox against the least DOS line filter and writes
# bench/dos/RESULTS.md. Run as: make bench-dos
#   (or: bash bench/dos/run.sh build/dos build/dos/bench)
# DOSBox runs its plain interpreter with fixed cycles: it then executes a fixed number
# of instructions per emulated millisecond, so the emulated time that TIMER reads
# around each run is a count of the instructions run.
set -euo pipefail
export LC_ALL=C
DOS=$(cd "${1:-build/dos}" && pwd)
TOOLS=$(cd "${2:-$DOS/bench}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
TOP=$(cd "$HERE/../.." && pwd)
ROUNDS=${BENCH_DOS_ROUNDS:-3}
CYCLES=${BENCH_DOS_CYCLES:-1000000}  # instructions per emulated millisecond
STARTS=${BENCH_DOS_STARTS:-20}       # runs of each start-up row, timed together

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$DOS"/TX*.EXE "$TOOLS/FLOOR.EXE" "$TOOLS/TIMER.EXE" "$WORK"/

# The inputs (bench/corpus.awk, as bench/run.sh makes them): 1 MiB of short lines and
# 1 MiB of 250-character lines.
awk -v kind=lines -v budget=1048576 -f "$TOP/bench/corpus.awk" > "$WORK/LINES.TXT"
awk -v kind=wide -v budget=1048576 -f "$TOP/bench/corpus.awk" > "$WORK/WIDE.TXT"
printf 'alpha=beta\r\n' > "$WORK/ONE.TXT"

# job | program | its command tail. The first job of each program is its start-up row.
JOBS=(
    "TxWindow 5 10|TXWINDOW|5 10"
    "TxWindow 1 255|TXWINDOW|1 255"
    "TxOmit 5 10|TXOMIT|5 10"
    "TxOmit 30 255|TXOMIT|30 255"
    "TxPut 5 \"XY\"|TXPUT|5 \"XY\""
    "TxPut 1 \"XY\"|TXPUT|1 \"XY\""
    "TxRetain AFTER \"=\"|TXRETAIN|AFTER \"=\""
    "TxRetain AFTER \"=\" INCLUDED|TXRETAIN|AFTER \"=\" INCLUDED"
    "TxRetain BEFORE \"=\"|TXRETAIN|BEFORE \"=\""
    "TxRetain AFTER \"ab\"|TXRETAIN|AFTER \"ab\""
    "TxRetain BEFORE \"ab\" IGNORECASE|TXRETAIN|BEFORE \"ab\" IGNORECASE"
    "TxRetain AFTER \"=\" FROM 10|TXRETAIN|AFTER \"=\" FROM 10"
    "TxSwap \"ab\" \"XY\" (frequent)|TXSWAP|\"ab\" \"XY\""
    "TxSwap \"a#\" \"XY\" (rare)|TXSWAP|\"a#\" \"XY\""
    "TxSwap \"ab\" \"X\"|TXSWAP|\"ab\" \"X\""
    "TxSwap \"a\" \"\"|TXSWAP|\"a\" \"\""
    "TxSwap \"ab\" \"XY\" IGNORECASE|TXSWAP|\"ab\" \"XY\" IGNORECASE"
    "TxJudge \"=\" \"abc\"|TXJUDGE|\"=\" \"abc\""
    "TxJudge \">=\" \"m\" IGNORECASE|TXJUDGE|\">=\" \"m\" IGNORECASE"
    "TxJudge \"=\" \"abc\" SKIPBLANKS|TXJUDGE|\"=\" \"abc\" SKIPBLANKS"
    "TxField \"\$20\" 90 RIGHT|TXFIELD|\"\$20\" 90 RIGHT"
    "TxField \"*\" 40 LEFT|TXFIELD|\"*\" 40 LEFT"
    "TxField \"-\" 60 MIDDLE|TXFIELD|\"-\" 60 MIDDLE"
    "TxWipe \"a\" ALL (frequent)|TXWIPE|\"a\" ALL"
    "TxWipe \"#\" ALL (rare)|TXWIPE|\"#\" ALL"
    "TxWipe \"0\" LEFT|TXWIPE|\"0\" LEFT"
    "TxWipe \"h\" RIGHT|TXWIPE|\"h\" RIGHT"
    "TxWipe \"a\" MIDDLE 5|TXWIPE|\"a\" MIDDLE 5"
    "TxTile \"-\" 40|TXTILE|\"-\" 40"
    "TxTile \"=\" 255|TXTILE|\"=\" 255"
)
# BENCH_DOS_ONLY=REGEX times only the jobs whose names match it (an extended regular
# expression), for a quick look while working; such a run leaves RESULTS.md alone.
ONLY=${BENCH_DOS_ONLY:-}
if [ -n "$ONLY" ]; then
    kept=()
    for job in "${JOBS[@]}"; do
        if printf '%s\n' "${job%%|*}" | grep -Eq -- "$ONLY"; then kept+=("$job"); fi
    done
    JOBS=("${kept[@]}")
fi

# The batch file: every round times the yardstick and every job on both inputs in
# turn; then the start-up rows on one line, each STARTS runs timed together, and the
# syntax hand-over (a command without parameters, which shows its syntax and runs
# TXHELP.EXE) beside the same command's normal run.
{
    echo "@echo off"
    for ((r = 1; r <= ROUNDS; r++)); do
        for input in LINES WIDE; do
            echo "TIMER F_$input 1 C:\\FLOOR.EXE <$input.TXT >NUL"
            for ((j = 0; j < ${#JOBS[@]}; j++)); do
                IFS='|' read -r name prog tail <<<"${JOBS[j]}"
                echo "TIMER J${j}_$input 1 C:\\$prog.EXE $tail <$input.TXT >NUL"
            done
        done
    done
    echo "TIMER S_FLOOR $STARTS C:\\FLOOR.EXE <ONE.TXT >NUL"
    seen=" "
    for ((j = 0; j < ${#JOBS[@]}; j++)); do
        IFS='|' read -r name prog tail <<<"${JOBS[j]}"
        case "$seen" in *" $prog "*) continue ;; esac
        seen="$seen$prog "
        echo "TIMER S_J$j $STARTS C:\\$prog.EXE $tail <ONE.TXT >NUL"
    done
    echo "TIMER H_TXWINDOW $STARTS C:\\TXWINDOW.EXE <ONE.TXT >NUL"
    echo "echo done >DONE.TXT"
} | sed 's/$/\r/' > "$WORK/RUN.BAT"

# The interpreter, a 386 and fixed cycles, over the suite's DOSBox settings.
cat > "$WORK/bench.conf" <<CONF
[cpu]
core=normal
cputype=386
cycles=fixed $CYCLES
CONF
if [ -n "${BENCH_DOS_TIMES:-}" ]; then
    # The tables again from the records of an earlier run (its times.txt).
    cp "$BENCH_DOS_TIMES" "$WORK/times.txt"
else
    echo "bench-dos: $(grep -c TIMER "$WORK/RUN.BAT") timed rows in one DOSBox run" >&2
    TX_DOSBOX_CONF="$WORK/bench.conf" sh "$TOP/platform/dos/dosbox.sh" "$WORK" RUN.BAT 1800
    [ -f "$WORK/DONE.TXT" ] || { echo "bench-dos: the batch file did not finish" >&2; exit 1; }
    tr -d '\r' < "$WORK/TIMES.TXT" > "$WORK/times.txt"
    [ -n "$ONLY" ] || cp "$WORK/times.txt" "$HERE/times.txt"
fi
if awk '$4 ~ /^X/' "$WORK/times.txt" | grep -q .; then
    echo "bench-dos: a program could not be started:" >&2
    awk '$4 ~ /^X/' "$WORK/times.txt" >&2
    exit 1
fi

# cycles LABEL: the median over the rounds of the cycles of one run (timer counts run
# at 1,193,182 a second, CYCLES instructions a millisecond).
cycles() {
    awk -v l="$1" -v c="$CYCLES" '$1 == l { t[++n] = $3 / $2 }
        END { if (n == 0) exit 1; for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (t[j] < t[i]) { x = t[i]; t[i] = t[j]; t[j] = x }
              m = n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2; printf "%.0f\n", m * c / 1193.182 }' "$WORK/times.txt"
}
code_of() { awk -v l="$1" '$1 == l { c = $4 } END { print c }' "$WORK/times.txt"; }

# out_ratio NAME TAIL INPUT: the bytes a job writes for each byte it reads, from the
# Linux programs of the same sources (they write the same bytes), or "-" without them.
LINUX_BIN=${BENCH_DOS_LINUX_BIN:-$TOP/build/bin}
out_ratio() {
    local prog=$LINUX_BIN/${1%% *} tail
    [ -x "$prog" ] || { echo "-"; return; }
    tail=$(printf '%s' "$2" | sed "s/\"[^\"]*\"/'&'/g")
    # TxJudge's exit code is its result.
    { eval "\"\$prog\" $tail" < "$3" || true; } | wc -c | awk -v n="$(wc -c < "$3")" '{ printf "%.2f", $1 / n }'
}

f_lines=$(cycles F_LINES)
f_wide=$(cycles F_WIDE)
OUT="$WORK/results.md"
{
    echo "# DOS benchmark results"
    echo
    echo "DOSBox $(dosbox -version 2>/dev/null | grep -o -m1 "[0-9][0-9.]*-[0-9]*" | head -1), \`core=normal\`, \`cputype=386\`, \`cycles=fixed $CYCLES\`, $(date -u +%Y-%m-%d)."
    echo "At fixed cycles the interpreter runs $CYCLES instructions per emulated millisecond, so"
    echo "the emulated time that bench/dos/timer.cpp reads around each EXEC (the BIOS tick and"
    echo "the count of the timer chip's channel 0, set to count down linearly) is a count of the"
    echo "instructions run, DOS's own work inside DOSBox included; the figures are millions of"
    echo "such cycles per run. The yardstick (bench/dos/floor.cpp, built with the programs'"
    echo "compiler, flags and start-up code) is the least a DOS line filter can do: 8 KiB reads"
    echo "(INT 21h 3Fh), a byte loop to each CR, each line and its CR LF copied into an 8 KiB"
    echo "buffer written through 40h. Inputs: 1 MiB of lines of 20 to 80 characters"
    echo "($(wc -l < "$WORK/LINES.TXT") lines) and 1 MiB of 250-character lines ($(wc -l < "$WORK/WIDE.TXT") lines), output to NUL."
    echo "Each row is the median of $ROUNDS rounds, every round one run of the yardstick and of every"
    echo "row in turn; ours / floor at most 1.5 is the bound. DOS charges about 4 cycles for"
    echo "each byte read or written, so a job that writes more than it reads (out / in, the"
    echo "bytes written for each byte read; the yardstick's is 1.0) pays that on top."
    echo
    echo "| job | short lines (M cycles) | ours / floor | out / in | 250-character lines (M cycles) | ours / floor | out / in |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    awk -v a="$f_lines" -v b="$f_wide" 'BEGIN { printf "| least line filter (floor) | %.2f | 1.00 | 1.00 | %.2f | 1.00 | 1.00 |\n", a / 1e6, b / 1e6 }'
} > "$OUT"
worst=0
for ((j = 0; j < ${#JOBS[@]}; j++)); do
    IFS='|' read -r name prog tail <<<"${JOBS[j]}"
    a=$(cycles "J${j}_LINES")
    b=$(cycles "J${j}_WIDE")
    oa=$(out_ratio "$name" "$tail" "$WORK/LINES.TXT")
    ob=$(out_ratio "$name" "$tail" "$WORK/WIDE.TXT")
    awk -v n="$name" -v a="$a" -v b="$b" -v fa="$f_lines" -v fb="$f_wide" -v oa="$oa" -v ob="$ob" \
        'BEGIN { printf "| `%s` | %.2f | %.2f | %s | %.2f | %.2f | %s |\n", n, a / 1e6, a / fa, oa, b / 1e6, b / fb, ob }' >> "$OUT"
    worst=$(awk -v w="$worst" -v a="$a" -v b="$b" -v fa="$f_lines" -v fb="$f_wide" \
        'BEGIN { r = a / fa > b / fb ? a / fa : b / fb; print (r > w ? r : w) }')
    # The same among the runs that write no more bytes than the yardstick.
    worst_even=$(awk -v w="${worst_even:-0}" -v a="$a" -v b="$b" -v fa="$f_lines" -v fb="$f_wide" \
        -v oa="$oa" -v ob="$ob" 'BEGIN { r = w; if (oa <= 1.0 && a / fa > r) r = a / fa
                                         if (ob <= 1.0 && b / fb > r) r = b / fb; print r }')
done
s_floor=$(cycles S_FLOOR)
{
    echo
    echo "Worst ratio: $(awk -v w="$worst" 'BEGIN { printf "%.2f", w }'); among the runs that write"
    echo "no more bytes than they read: $(awk -v w="${worst_even:-0}" 'BEGIN { printf "%.2f", w }')."
    echo
    echo "Start-up: one run on a one-line input (\`alpha=beta\`), the EXEC included, the mean"
    echo "of $STARTS runs timed together; the bound is the yardstick's own. The start-up code"
    echo "clears the yardstick's BSS (its 24 KiB of buffers) as any program's; the programs'"
    echo "stream buffers, written before they are read, are left out of that."
    echo
    echo "| program (first job above) | cycles | ours / floor |"
    echo "|---|---:|---:|"
    echo "| FLOOR.EXE | $s_floor | 1.00 |"
} >> "$OUT"
seen=" "
for ((j = 0; j < ${#JOBS[@]}; j++)); do
    IFS='|' read -r name prog tail <<<"${JOBS[j]}"
    case "$seen" in *" $prog "*) continue ;; esac
    seen="$seen$prog "
    s=$(cycles "S_J$j")
    [ "$prog" = TXWINDOW ] && s_window=$s
    awk -v n="$name" -v s="$s" -v f="$s_floor" 'BEGIN { printf "| `%s` | %d | %.2f |\n", n, s, s / f }' >> "$OUT"
done
h=$(cycles H_TXWINDOW)
{
    echo
    echo "Syntax hand-over: \`TxWindow\` without parameters on the same line (its syntax lines,"
    echo "then TXHELP.EXE started with the command's description) takes $h cycles,"
    awk -v h="$h" -v s="${s_window:-$h}" 'BEGIN { printf "%.2f times its normal run (%d cycles); the bound is 2.\n", h / s, s }'
    echo
    echo "Image sizes (the .EXE file: header, code and data) and the memory each asks for"
    echo "(code, data, BSS and stack):"
    echo
    echo "| program | file (bytes) | the file's ceiling (bytes) | memory (bytes) |"
    echo "|---|---:|---:|---:|"
} >> "$OUT"
for f in "$DOS"/TX*.EXE "$TOOLS/FLOOR.EXE"; do
    base=$(basename "$f" .EXE)
    map="$(dirname "$f")/$base.map"
    top=$(awk '/__stack_top = / { print $1; exit }' "$map" 2>/dev/null || true)
    [ -n "$top" ] && top=$((top))
    limit=16384
    [ "$base" = TXHELP ] && limit=24576
    [ "$base" = FLOOR ] && limit="-"
    echo "| $base.EXE | $(stat -c %s "$f") | $limit | ${top:-?} |" >> "$OUT"
done
# Codes 1 and 2 are TxJudge's results; from 3 on a run failed.
codes=$(awk '$4 >= 3 { print $1 "=" $4 }' "$WORK/times.txt" | sort -u | tr '\n' ' ')
[ -z "$codes" ] || echo "bench-dos: rows that failed (exit code): $codes" >&2
if [ -n "$ONLY" ]; then
    cat "$OUT"
else
    cp "$OUT" "$HERE/RESULTS.md"
    cat "$HERE/RESULTS.md"
fi
