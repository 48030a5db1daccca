#!/usr/bin/env bash
# The install a desktop user gets, from a Release build (no sanitizers, as
# users build it): installed into a staging folder, each file checked by its
# own validator, --help and --version answered with no display; then the
# Debian package that cpack makes installed with dpkg, started and removed,
# leaving the machine as it was found. The package part needs root (or sudo
# without a password); without it the test ends as skipped once the rest
# has passed.
# Usage: install_test.sh <source folder> <folder for the Release build>
set -euo pipefail
src="$1"
build="$2"
id=org.tarvolin.tarvolin
work="$(mktemp -d)"
pid=""
installed=""
as_root=()
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  # A run that failed half-way removes the package it installed.
  if [[ -n "$installed" ]]; then "${as_root[@]}" dpkg --purge tarvolin >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL $*"; exit 1; }
ok() { echo "ok   $*"; }
for tool in desktop-file-validate appstreamcli man gzip cpack dpkg-deb dpkg-shlibdeps xvfb-run dbus-run-session python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/packages-test.txt)"
done

# The program alone, optimised; the folder is kept, so a second run only
# builds what changed.
jobs=$(( $(nproc) / 2 > 2 ? $(nproc) / 2 : 2 ))
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVOLIN_SANITIZE=OFF -DTARVOLIN_TESTS=OFF \
      -DTARVOLIN_BENCH=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$build" --target tarvolin -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "build"; }

# ---- The install into a staging folder, under /usr as a package has it.
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
expected="bin/tarvolin
share/applications/$id.desktop
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/96x96/apps/$id.png
share/man/man1/tarvolin.1.gz
share/metainfo/$id.metainfo.xml
share/tarvolin/tarvolin_help.htm"
files="$(cd "$stage/usr" && find . -type f -printf '%P\n' | LC_ALL=C sort)"
[[ "$files" == "$expected" ]] || fail "installed files:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"
[[ -x "$stage/usr/bin/tarvolin" ]] || fail "the program is not executable"
ok "installed: $(echo $files)"

desktop="$stage/usr/share/applications/$id.desktop"
out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
grep -qx 'Exec="/usr/bin/tarvolin"' "$desktop" || fail "Exec: $(grep '^Exec=' "$desktop")"
grep -qx 'Categories=AudioVideo;Audio;Video;Player;' "$desktop" || fail "Categories: $(grep '^Categories=' "$desktop")"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[[ "$icon" == "$id" ]] || fail "Icon=$icon"
ok "the desktop entry is valid, runs /usr/bin/tarvolin and shows the icon $icon"

metainfo="$stage/usr/share/metainfo/$id.metainfo.xml"
out="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" || fail "appstreamcli validate: $out"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
ok "the AppStream metainfo is valid and launches the desktop entry"

manual="$stage/usr/share/man/man1/tarvolin.1.gz"
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)"
[[ -z "$warnings" ]] || fail "the manual page renders with warnings: $warnings"
text="$(MANWIDTH=80 man -l "$manual" 2>/dev/null)"
[[ "$text" == *"--version"* && "$text" == *"~/.local/share/tarvolin/"* ]] || fail "the manual page: $text"
ok "the manual page renders without a warning"

python3 - "$stage/usr/share/icons/hicolor" "$id" <<'EOF' || fail "icon sizes"
import struct, sys
root, name = sys.argv[1], sys.argv[2]
for size in (48, 96, 128, 256):
    with open(f"{root}/{size}x{size}/apps/{name}.png", "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{size}: not a PNG"
    w, h = struct.unpack(">II", head[16:24])
    assert (w, h) == (size, size), f"{size}x{size} holds a picture of {w}x{h}"
EOF
ok "the icons are PNG pictures of 48, 96, 128 and 256 pixels"

# ---- --help and --version need no display.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS)
answer() {  # answer <program> <argument>: what it prints, within 10 s, into $work/answer
  timeout 10 "${no_display[@]}" "$1" "$2" >"$work/answer" 2>"$work/err.log" ||
    fail "$1 $2 ended with $? ($(cat "$work/err.log"))"
}
answer "$stage/usr/bin/tarvolin" --version
version="$(cat "$work/answer")"
[[ "$version" == "tarvolin $(sed -n 's/^project(tarvolin VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")" ]] ||
  fail "--version printed: $version"
grep -q "<release version=\"${version#tarvolin }\"" "$metainfo" || fail "the metainfo has no release ${version#tarvolin }"
answer "$stage/usr/bin/tarvolin" --help
[[ "$(cat "$work/answer")" == "Χρήση - Usage: tarvolin "* ]] || fail "--help printed: $(cat "$work/answer")"
ok "--version ($version) and --help answer on standard output with no display"

# ---- The Debian package.
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$build"/tarvolin_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6widgets6 libmpv libtag libavformat libglib2.0; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends names no $lib: $depends"
done
packaged="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's#^\./usr/##' | LC_ALL=C sort)"
[[ "$packaged" == "$expected" ]] || fail "the package holds:"$'\n'"$packaged"
ok "$(basename "$deb") holds the same files; Depends: $depends"

if [[ $(id -u) -ne 0 ]]; then
  if sudo -n true 2>/dev/null; then as_root=(sudo -n); else echo "SKIP installing the package needs root"; exit 77; fi
fi
# One package test at a time on this machine, whichever build runs it: a
# lock on the package database's folder, which dpkg's own locks leave alone.
exec 9</var/lib/dpkg
flock -w 600 9 || fail "another package test held the lock for 10 minutes"
if dpkg-query -W -f='${Status}' tarvolin 2>/dev/null | grep -q "installed"; then
  echo "note removing a tarvolin package left installed"
  "${as_root[@]}" dpkg --purge tarvolin >/dev/null
fi
# The folders the package would make, and which of them are there now.
folders="$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ {print $6}' | sed 's#^\.##; s#/$##' | grep .)"
present() { for d in $folders; do if [[ -d "$d" ]]; then echo "$d"; fi; done; }
before="$(present)"
installed=1
"${as_root[@]}" dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
dpkg-query -W -f='${Status}' tarvolin | grep -qx "install ok installed" || fail "the package is not installed"
owned="$(dpkg -L tarvolin)"
answer /usr/bin/tarvolin --version
[[ "$(cat "$work/answer")" == "$version" ]] || fail "the installed program's --version: $(cat "$work/answer")"
ok "dpkg installed the package"

# Started as the menu's entry starts it: the program shows its window on a
# virtual screen and keeps its data at home, not beside its executable,
# also when it runs as root.
home="$work/home"
mkdir -p "$home"
exec_line="$(sed -n 's/^Exec="\(.*\)"$/\1/p' /usr/share/applications/$id.desktop)"
[[ "$exec_line" == /usr/bin/tarvolin ]] || fail "the installed entry's Exec: $exec_line"
HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work" \
  "${no_display[@]}" xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  sh -c 'echo $$ >"$1"; exec "$2"' sh "$work/pid" "$exec_line" >"$work/run.log" 2>&1 &
runner=$!
data="$home/.local/share/tarvolin"
for _ in $(seq 1 240); do
  [[ -s "$work/pid" && -d "$data/tarvolin_reports" ]] && break
  kill -0 "$runner" 2>/dev/null || { cat "$work/run.log"; fail "the installed program ended during start-up"; }
  sleep 0.25
done
[[ -d "$data/tarvolin_reports" ]] || { cat "$work/run.log"; fail "the installed program did not start within a minute"; }
pid="$(cat "$work/pid")"
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$work/run.log"; fail "the installed program ended after its start"; }
kill -TERM "$pid"
status=0
wait "$runner" || status=$?
pid=""
(( status == 0 )) || { cat "$work/run.log"; fail "the installed program ended with $status after SIGTERM"; }
leftovers="$(find /usr/bin -maxdepth 1 -name 'tarvolin_*')"
[[ -z "$leftovers" ]] || fail "the installed program wrote beside its executable: $leftovers"
[[ -d "$data/tarvolin_sylloges" && -d "$data/tarvolin_preferences" ]] || fail "no data folder under the home"
ok "the installed program started, kept its data in ~/.local/share/tarvolin/ and ended on SIGTERM"

"${as_root[@]}" dpkg --purge tarvolin >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge"; }
installed=""
if dpkg-query -W -f='${Status}' tarvolin 2>/dev/null | grep -q "installed"; then fail "the package is still installed"; fi
for f in $owned; do
  [[ -d "$f" ]] && continue
  [[ ! -e "$f" ]] || fail "$f is left after the removal"
done
after="$(present)"
[[ "$after" == "$before" ]] || fail "folders left after the removal: $(comm -13 <(echo "$before") <(echo "$after"))"
ok "dpkg removed the package and every file and folder it made"
