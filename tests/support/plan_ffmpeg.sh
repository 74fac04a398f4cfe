#!/bin/bash
# A stand-in for ffmpeg in tests, copied beside a file "plan" that says what each call does,
# one line per call (the last line repeats):
#   ok N         writes N bytes to the output (the last argument) and exits 0;
#   err S TEXT   writes TEXT to standard error, with @URL@ replaced by the address and @LIST@ by
#                the input's path, and exits with status S;
#   hang         sleeps until it is ended;
#   term S TEXT  waits for SIGTERM, then writes TEXT to standard error and exits with status S, as
#                ffmpeg does when ended while it connects;
#   prog US N    reports US microseconds done on standard output, waits for a file "go" beside
#                it, then writes N bytes as "ok" does.
#   opens US N   the same, with the output made empty first, as ffmpeg opens it at once.
# The address is read from the input when that is a list file ("file '...'") as a pull gives it.
# Each call's arguments are appended to "calls", one line each, the list's path replaced by its
# address.
d="$(dirname "$0")"
n=$(( $(cat "$d/count" 2>/dev/null || echo 0) + 1 )); echo $n > "$d/count"
out="${@: -1}"; input=""; prev=""
for a in "$@"; do [ "$prev" = "-i" ] && input="$a"; prev="$a"; done
url="$input"
if [ -f "$input" ] && head -c 8 "$input" | grep -q '^ffconcat'; then
  url=$(sed -n "s/^file '\(.*\)'\$/\1/p" "$input"); url="${url//\'\\\'\'/\'}"
fi
args="$*"; [ -n "$input" ] && args="${args//"$input"/"$url"}"
printf '%s\n' "$args" >> "$d/calls"
line=$(sed -n "${n}p" "$d/plan"); [ -z "$line" ] && line=$(tail -n1 "$d/plan")
set -- $line
case "$1" in
  ok) head -c "$2" /dev/zero > "$out"; exit 0;;
  err) status=$2; shift 2; text="$*"; text="${text//@URL@/$url}"; printf '%s\n' "${text//@LIST@/$input}" >&2
       exit "$status";;
  hang) exec sleep 120;;
  term) status=$2; shift 2; text="$*"; sleep 120 & trap 'kill $!; printf "%s\n" "$text" >&2; exit $status' TERM
        wait;;
  opens) : > "$out"; printf 'out_time_us=%s\nprogress=continue\n' "$2"
        while [ ! -e "$d/go" ]; do sleep 0.05; done
        head -c "$3" /dev/zero > "$out"; exit 0;;
  prog) printf 'out_time_us=%s\nprogress=continue\n' "$2"
        while [ ! -e "$d/go" ]; do sleep 0.05; done
        head -c "$3" /dev/zero > "$out"; exit 0;;
esac
