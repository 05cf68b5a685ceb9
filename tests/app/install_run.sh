#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays one bot match with the installed client
# against the installed server, both started from outside the source and build trees.
# Usage: install_run.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
work=$(mktemp -d)
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "install failed: $(cat "$work/install.log")"
prefix=$work/prefix
for file in bin/quadlo bin/quadlo-server share/quadlo/assets/stages.json share/applications/quadlo.desktop \
            share/icons/hicolor/scalable/apps/quadlo.svg; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
ls "$prefix"/lib*/libquadlologic.so* >/dev/null 2>&1 || ls "$prefix"/lib/*/libquadlologic.so* >/dev/null 2>&1 ||
    fail "libquadlologic.so is not installed"
entry=$prefix/share/applications/quadlo.desktop
grep -q '^Exec=quadlo %u$' "$entry" || fail "the desktop entry does not start quadlo with the opened link"
grep -q '^MimeType=.*x-scheme-handler/quadlo;' "$entry" || fail "the desktop entry does not take quadlo:// links"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "the desktop entry is not valid"
fi

cd "$work"
# The server's catalogues are the installed ones.
"$prefix/bin/quadlo-server" --help | grep -q -- "$prefix/share/quadlo/assets" ||
    fail "the installed server does not default to the installed assets"
"$prefix/bin/quadlo-server" --port 0 --db "$work/quadlo.db" --bot-after 1 --warm-up 1 --log-level info \
    2>"$work/server.log" &
server_pid=$!
port=""
for _ in $(seq 1 100); do
    port=$(grep -o '"event":"listening".*"port":[0-9]*' "$work/server.log" | grep -o '[0-9]*$' || true)
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || fail "the installed server did not start: $(cat "$work/server.log")"
    sleep 0.1
done
[ -n "$port" ] || fail "the installed server did not start listening"

out=$("$prefix/bin/quadlo" --headless --bot --matches 1 --timeout 150 --data "$work/client" \
      --server "http://127.0.0.1:$port" 2>"$work/client.err") ||
    fail "the installed client failed: $(tail -n 20 "$work/client.err")"$'\n'"$out"
grep -q "bot: done" <<<"$out" || fail "the installed client did not finish its match: $out"
echo "installed programs play a match"
