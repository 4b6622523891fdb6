#!/bin/sh
# The desktop JVM host run as a program without SPROUT_WRITABLE_DIR: it makes a
# temporary folder for the library's files (the share picture lands there) and
# removes it when it ends. The JVM's temp directory is a fresh folder of our
# own, so whatever is left in it afterwards was left by the host.
#   temp_folder_check.sh JAVA HOST_JAR LIBRARY TEMP
set -u
java=$1 jar=$2 library=$3 temp=$4
rm -rf -- "$temp"
mkdir -p -- "$temp" || exit 1
# A small surface and a short visit: the software renderer under the
# sanitizers is slow on a busy machine.
log="$temp.log"
env -u SPROUT_WRITABLE_DIR "$java" "-Djava.io.tmpdir=$temp" -cp "$jar" \
    com.tessurik.plovendraskium.plovendraskium --library "$library" --size 128x96 --seconds 0.2 > "$log" 2>&1
status=$?
out=$(cat -- "$log")
rm -f -- "$log"
printf '%s\n' "$out" | tail -n 20
if [ "$status" -ne 0 ]; then
    echo "FAIL: the host exited with $status"
    exit 1
fi
case "$out" in
    *"the share sheet opens with $temp/dentist-host"*/Image_Save.png*) ;;
    *) echo "FAIL: the share picture was not written in a temporary folder of the host"; exit 1 ;;
esac
left=$(ls -A -- "$temp")
if [ -n "$left" ]; then
    echo "FAIL: the host left behind: $left"
    exit 1
fi
rm -rf -- "$temp"
echo "the host's temporary folder was removed"
