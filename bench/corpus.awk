# The inputs of both benches, made the same way on every run: a pseudo-random
# generator with a fixed seed, lines ended by CR LF.
#   awk -v kind=lines|wide [-v lines=N] [-v budget=BYTES] -f bench/corpus.awk
# kind=lines: lines of 20 to 80 characters drawn from 70 printable characters and the
# pair "ab" (four draws in 74), so that "a" is about 6% of their bytes and "ab" comes
# about three times a line; one draw in 1000 is "#", the rare character; every line
# holds one "=" (the separator of the keep jobs). kind=wide: lines of 250 characters,
# "ab" 14 times a line, every tenth with one "#". It stops after lines lines, or
# before the first line that would pass budget bytes.
function done(i, out) {
    return (lines != "" && i >= lines + 0) || (budget != "" && total + length(out) + 2 > budget + 0)
}
BEGIN {
    s = 12345
    chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-_/"
    m = length(chars)
    for (i = 0; ; i++) {
        if (kind == "wide") {
            out = sprintf("%08d", i)
            while (length(out) < 250) out = out " field=" i % 97 " abcdefgh"
            out = substr(out, 1, 250)
            if (i % 10 == 0) out = substr(out, 1, 99) "#" substr(out, 101)
        } else {
            s = (s * 1103515245 + 12345) % 2147483648; len = 20 + s % 61
            line = ""
            while (length(line) < len) {
                s = (s * 1103515245 + 12345) % 2147483648
                r = int(s / 65536) % 74000
                if (r < 74) line = line "#"
                else if (r % 74 < m) line = line substr(chars, 1 + r % 74, 1)
                else line = line "ab"
            }
            line = substr(line, 1, len)
            s = (s * 1103515245 + 12345) % 2147483648; k = 1 + s % (len - 1)
            out = substr(line, 1, k) "=" substr(line, k + 1)
        }
        if (done(i, out)) break
        printf "%s\r\n", out
        total += length(out) + 2
    }
}
