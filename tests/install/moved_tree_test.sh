#!/usr/bin/env bash
# Installs the build into a temp prefix, moves the installed tree to another
# folder and plays a short script there with the installed game (and, when it
# was installed, a short visit of the desktop JVM host with the installed
# library): every picture and sound must be found beside the moved binaries,
# with nothing pointing back into the build or source tree.
# Usage: moved_tree_test.sh BUILD_DIR SOURCE_DIR [JAVA [PRELOAD]]
#   PRELOAD: a library the JVM must load first (the sanitizers' runtime)
set -euo pipefail
BUILD=$1 SRC=$2 JAVA=${3:-} PRELOAD=${4:-}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dentist-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

cmake --install "$BUILD" --prefix "$tmp/installed" >/dev/null
mv "$tmp/installed" "$tmp/moved"
tree="$tmp/moved"
unset SPROUT_RESOURCES
export SPROUT_WRITABLE_DIR="$tmp/writable"

mkdir "$tmp/play"
(cd "$tmp/play" && "$tree/bin/dentist" --headless --script "$SRC/tests/install/moved_tree.script" \
    --trace trace.jsonl >game.log 2>&1) || {
    echo "the installed game failed:"; tail -20 "$tmp/play/game.log"; exit 1; }
"$SRC/scripts/check-tour" "$tmp/play" "$SRC/tests/install/moved_tree.script"

if [ -n "$JAVA" ] && [ -f "$tree/lib/dentist_host.jar" ]; then
    mkdir "$tmp/jvm"
    (
        # README's command, from the top of the tree, with relative paths.
        cd "$tree"
        if [ -n "$PRELOAD" ]; then
            export LD_PRELOAD=$PRELOAD
            export ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:abort_on_error=1
        fi
        "$JAVA" -cp lib/dentist_host.jar com.tessurik.plovendraskium.plovendraskium \
            --library lib/libdentist.so --seconds 1 >"$tmp/jvm/game.log" 2>&1
    ) || { echo "the JVM host with the installed library failed:"; tail -20 "$tmp/jvm/game.log"; exit 1; }
    "$SRC/scripts/check-tour" "$tmp/jvm" -
    grep -q "the home screen is showing" "$tmp/jvm/game.log" || {
        echo "the JVM host never reached the home screen:"; tail -20 "$tmp/jvm/game.log"; exit 1; }
fi
echo "the moved tree plays"
