#!/usr/bin/env bash
# Runs the quadlo binary headless the way operators and bots do and checks what it prints.
# Usage: headless_run.sh PATH_TO_QUADLO
set -euo pipefail
quadlo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

check_run() {
    local expected=$1; shift
    local out
    out=$("$quadlo" --headless "$@" 2>"$work/err") || fail "quadlo $* exited with $?: $(cat "$work/err")"
    [[ "$out" == "$expected" ]] || fail "quadlo $* printed:"$'\n'"$out"$'\n'"expected:"$'\n'"$expected"
}

check_run $'state: Invalid -> Splash\nstate: Splash -> Loading\nstate: Loading -> Tutorial' \
    --data "$work/first" --until Tutorial --timeout 20
check_run $'state: Invalid -> Splash\nstate: Splash -> Loading\nstate: Loading -> Connecting' \
    --data "$work/skip" --skip-tutorial --until Connecting --timeout 20 --server http://127.0.0.1:9

# Bad input is refused with a message before anything runs.
for args in "--until Nowhere" "--server ftp://example.org" "--timeout -1"; do
    # shellcheck disable=SC2086
    if "$quadlo" --headless --data "$work/bad" $args >"$work/out" 2>"$work/err"; then
        fail "quadlo --headless $args succeeded"
    fi
    [[ -s "$work/err" ]] || fail "quadlo --headless $args gave no message"
done
[[ ! -e "$work/bad" ]] || fail "a refused command line touched the data folder"

# A data folder the game cannot write would lose the account when the game ends: refused with a message.
touch "$work/file"
if "$quadlo" --headless --data "$work/file/sub" --until Menu --timeout 20 >"$work/out" 2>"$work/err"; then
    fail "quadlo with a data folder below a file succeeded"
fi
grep -q "data folder" "$work/err" || fail "no word of the data folder: $(cat "$work/err")"
[[ ! -s "$work/out" ]] || fail "quadlo with an unusable data folder started: $(cat "$work/out")"

# Without --headless and without a display the window cannot open: a clear message and a failure status.
if env -u DISPLAY -u WAYLAND_DISPLAY "$quadlo" --data "$work/nowindow" 2>"$work/err"; then fail "quadlo without a display succeeded"; fi
grep -q -- "--headless" "$work/err" || fail "no hint at --headless: $(cat "$work/err")"
echo "headless runs ok"
