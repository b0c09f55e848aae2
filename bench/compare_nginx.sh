#!/bin/sh
# Loads the sharing server and nginx with the same files and the same client (wrk, 24 connections on
# loopback) and prints requests per second for a cached 244-pixel photo and a 1 MiB file, ours over
# theirs. nginx runs one worker process and closes every connection too (keepalive_timeout 0), as
# the sharing protocol does. On a busy machine ask for several rounds: each alternates the two.
# Usage: bench/compare_nginx.sh <release build folder> [seconds] [rounds]   (needs bench/bench_share_server)
set -eu

build=${1:?usage: compare_nginx.sh <release build folder> [seconds] [rounds]}
seconds=${2:-10}
rounds=${3:-1}
bench="$build/bench/bench_share_server"
for tool in nginx wrk curl ffmpeg; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
[ -x "$bench" ] || { echo "$bench is not built" >&2; exit 1; }

work=$(mktemp -d)
ours_pid=""
nginx_pid=""
cleanup() {
    [ -n "$ours_pid" ] && kill "$ours_pid" 2>/dev/null && wait "$ours_pid" 2>/dev/null
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/root/Trip" "$work/www" "$work/data"
# nginx's workers run as an unprivileged user when it is started as root.
chmod 755 "$work"
ffmpeg -loglevel error -f lavfi -i testsrc=size=4000x3000 -frames:v 1 "$work/root/Trip/photo.jpg"
head -c 1048576 /dev/urandom > "$work/root/Trip/raw.jpg"

ours=18770
theirs=18771
XDG_DATA_HOME="$work/data" "$bench" --serve "$work/root" "$ours" &
ours_pid=$!
base="http://127.0.0.1:$ours/nuvra/c/Trip/file"
i=0
until curl -sf -o "$work/www/photo244.jpg" "$base/photo.jpg?fill=244"; do
    i=$((i + 1)); [ "$i" -lt 100 ] || { echo "our server did not answer" >&2; exit 1; }; sleep 0.1
done
cp "$work/root/Trip/raw.jpg" "$work/www/raw.jpg"

cat > "$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    keepalive_timeout 0;
    sendfile on;
    types { image/jpeg jpg; }
    server { listen 127.0.0.1:$theirs; root $work/www; }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
nginx_pid=$!
i=0
until curl -sf -o /dev/null "http://127.0.0.1:$theirs/raw.jpg"; do
    i=$((i + 1)); [ "$i" -lt 100 ] || { echo "nginx did not answer" >&2; exit 1; }; sleep 0.1
done

rate() { wrk -t4 -c24 -d"${seconds}s" "$1" | awk '/Requests\/sec/ { print $2 }'; }
compare() {
    name=$1; ourUrl=$2; theirUrl=$3
    a=$(rate "$ourUrl"); b=$(rate "$theirUrl")
    printf '%-22s ours %10s req/s   nginx %10s req/s   ratio %s\n' "$name" "$a" "$b" \
        "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
}
round=0
while [ "$round" -lt "$rounds" ]; do
    compare "cached 244-px photo" "$base/photo.jpg?fill=244" "http://127.0.0.1:$theirs/photo244.jpg"
    compare "1 MiB file" "$base/raw.jpg" "http://127.0.0.1:$theirs/raw.jpg"
    round=$((round + 1))
done
