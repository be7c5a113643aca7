#!/bin/sh
# Runs a batch file in DOSBox, headless, with DIR mounted as drive C:.
#   sh platform/dos/dosbox.sh DIR BATCH.BAT [SECONDS]
# DOSBox's own exit status says nothing about the batch file, so results travel
# through files in DIR. The run is killed after SECONDS (default 60): a DOS program
# that waits for keys nobody types would hold DOSBox forever. TX_DOSBOX_CONF names a
# further configuration file whose settings override those of dosbox.conf (the DOS
# benchmark's).
set -eu
dir=$(cd "$1" && pwd)
batch=$2
limit=${3:-60}
here=$(cd "$(dirname "$0")" && pwd)
tx_root=$(dirname "$(dirname "$here")")
. "$tx_root/scripts/common.sh"
tx_need dosbox.sh dosbox:dosbox
conf=$here/dosbox.conf
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 "$limit" \
    dosbox -conf "$conf" ${TX_DOSBOX_CONF:+-conf "$TX_DOSBOX_CONF"} -c "mount c \"$dir\"" -c "c:" -c "call $batch" -c "exit" \
    > "$dir/DOSBOX.LOG" 2>&1 || {
    echo "DOSBox did not finish within $limit s (see $dir/DOSBOX.LOG)" >&2
    exit 1
}
