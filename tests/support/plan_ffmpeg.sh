#!/bin/bash
# A stand-in for ffmpeg in tests, copied beside a file "plan" that says what each call does,
# one line per call (the last line repeats):
#   ok N         writes N bytes to the output (the last argument) and exits 0;
#   err S TEXT   writes TEXT to standard error, with @URL@ replaced by the address after "-i",
#                and exits with status S;
#   hang         sleeps until it is ended;
#   prog US N    reports US microseconds done on standard output, waits for a file "go" beside
#                it, then writes N bytes as "ok" does.
# Each call's arguments are appended to "calls", one line each.
d="$(dirname "$0")"
n=$(( $(cat "$d/count" 2>/dev/null || echo 0) + 1 )); echo $n > "$d/count"
printf '%s\n' "$*" >> "$d/calls"
line=$(sed -n "${n}p" "$d/plan"); [ -z "$line" ] && line=$(tail -n1 "$d/plan")
out="${@: -1}"; url=""; prev=""
for a in "$@"; do [ "$prev" = "-i" ] && url="$a"; prev="$a"; done
set -- $line
case "$1" in
  ok) head -c "$2" /dev/zero > "$out"; exit 0;;
  err) status=$2; shift 2; text="$*"; printf '%s\n' "${text//@URL@/$url}" >&2; exit "$status";;
  hang) exec sleep 120;;
  prog) printf 'out_time_us=%s\nprogress=continue\n' "$2"
        while [ ! -e "$d/go" ]; do sleep 0.05; done
        head -c "$3" /dev/zero > "$out"; exit 0;;
esac
