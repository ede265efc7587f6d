#!/usr/bin/env bash
# The install road through the real processes: the device runner starts the catalogue service (on a
# free port, signing with the build's key, packages slowed down so that the download can be seen),
# the home screen (its choice: Halvenor, preset 2, not installed yet) and the application by a
# script. The script opens the second Creative row, taps the install button, watches the HUD's
# progress, answers "Respring", and installs the same wallpaper again, which downloads nothing.
# Checks: the screens and dumps the script wrote, the catalogue's log (one package download), the
# installed folder, the home screen ended by respring and started again by the runner, showing the
# installed wallpaper in its screenshot.
#
# Usage: install-script.sh <path of run-device> <folder for the screenshots>
set -euo pipefail
runner=${1:?usage: install-script.sh <run-device> <screenshots folder>}
shots=${2:?usage: install-script.sh <run-device> <screenshots folder>}
. "$(dirname "$0")/device-root.sh"
prepare_device_root "$runner"
runner_pid=
cleanup() {
  if [ -n "$runner_pid" ] && kill -0 "$runner_pid" 2>/dev/null; then
    kill -TERM "$runner_pid" 2>/dev/null || true
    wait "$runner_pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT

# The logs of the device with the failure.
fail() {
  echo "FAIL: $*" >&2
  for log in "$root/runner.txt" "$root/var/log/catalogue.log" "$root/var/log/SpringBoard.log"; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
  done
  exit 1
}

# A catalogue port of this run's own, and the home screen's choice.
python3 - "$root" <<'PY' || fail "the device root could not be set up"
import plistlib, socket, sys
root = sys.argv[1]
with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
path = f"{root}/Applications/Tapestra.app/Settings.plist"
with open(path, "rb") as f:
    settings = plistlib.load(f)
settings["CatalogueURL"] = f"http://127.0.0.1:{port}"
with open(path, "wb") as f:
    plistlib.dump(settings, f)
with open(f"{root}/var/mobile/Library/Preferences/com.apple.springboard.plist", "wb") as f:
    plistlib.dump({"SBProceduralWallpaperIdentifier": "Halvenor", "SBProceduralWallpaperPreset": 2}, f)
PY

# Row 1 of the Creative list lies between 250 and 430 points; the bar's right button at 270-320 x 20-65.
cat > "$root/s.txt" <<'SCRIPT'
wait 0.5
tap 160 340              # the fireworks (first theme)
wait 0.8
screenshot shots/detail.png
dump detail.json
tap 295 42               # install
wait 1.2
screenshot shots/downloading.png
dump downloading.json
wait 6
screenshot shots/applied.png
dump applied.json
alert-tap "Respring"
wait 6
tap 295 42               # the same again: from the cache
wait 1.5
screenshot shots/again.png
dump again.json
alert-tap "Later"
wait 0.3
SCRIPT
mkdir -p "$root/shots"

"$runner" --root "$root" --no-prepare --package-rate 400000 --script "$root/s.txt" > "$root/runner.txt" 2>&1 &
runner_pid=$!

# The home screen before (the stock background: its choice is not installed) and after the respring.
springboard_png="$root/var/mobile/Media/Screenshots/SpringBoard.png"
mkdir -p "$shots"
rm -f "$shots"/*.png
for _ in $(seq 1 100); do
  [ -s "$springboard_png" ] && break
  sleep 0.1
done
sleep 1
[ -s "$springboard_png" ] && cp "$springboard_png" "$shots/home-before.png"
shown=
for _ in $(seq 1 300); do
  if grep -q 'Showing wallpaper "Halvenor" preset 2' "$root/var/log/SpringBoard.log" 2>/dev/null; then
    shown=yes
    break
  fi
  kill -0 "$runner_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$shown" ] || fail "the home screen never showed the installed wallpaper"
sleep 2.5
cp "$springboard_png" "$shots/home-after.png"

status=0
wait "$runner_pid" || status=$?
runner_pid=
[ "$status" -eq 0 ] || fail "the device ended with status $status"
cp "$root"/shots/*.png "$shots/"

grep -q "the home screen .*starting it again" "$root/runner.txt" || fail "the runner did not start the home screen again"
[ "$(grep -c 'GET /packages/Halvenor.zip' "$root/var/log/catalogue.log")" -eq 1 ] ||
  fail "the package was not downloaded exactly once"
[ "$(grep -c 'GET /Kelto/package.php?wallpaper=LiveFireworkCB&' "$root/var/log/catalogue.log")" -eq 2 ] ||
  fail "the catalogue was not asked twice for the package"
grep -qE '\] Spring$' "$root/runner.txt" || fail "no respring line"
bundle="$root/System/Library/ProceduralWallpaper/Halvenor.bundle"
[ "$(stat -c %a "$bundle" "$bundle/Halvenor" "$bundle/Info.plist" | tr '\n' ' ')" = "755 755 644 " ] ||
  fail "the installed plug-in's permissions are not 755, 755, 644"
[ -z "$(find "$bundle" -type f ! -name Halvenor ! -perm 644)" ] || fail "a resource of the plug-in is not 644"
[ -z "$(find "$root/System/Library" -maxdepth 1 -name '.ProceduralWallpaper-staging-*')" ] || fail "a staging folder is left"

python3 - "$root" "$shots" <<'PY' || fail "the screenshots or dumps are not what the install should show"
import json, struct, sys
root, shots = sys.argv[1], sys.argv[2]

def size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])

for name in ("detail", "downloading", "applied", "again", "home-before", "home-after"):
    assert size(f"{shots}/{name}.png") == (640, 1136), name

def nodes(node):
    yield node
    for child in node.get("subviews", []):
        yield from nodes(child)

def labels(dump):
    return {n["text"] for w in dump["windows"] for n in nodes(w) if n["class"] == "UILabel" and n.get("text")}

detail = json.load(open(f"{root}/detail.json"))
assert "Creative" in labels(detail), labels(detail)
images = [n.get("image") for w in detail["windows"] for n in nodes(w) if n["class"] == "UIImageView"]
assert {"ss21.jpg", "ss22.jpg", "ss23.jpg", "ss24.jpg", "ss25.jpg"} <= set(images), images

downloading = json.load(open(f"{root}/downloading.json"))
assert downloading["hud"] and downloading["hud"]["status"] == "Downloading", downloading["hud"]

for name in ("applied", "again"):
    dump = json.load(open(f"{root}/{name}.json"))
    assert dump["alert"] and dump["alert"]["title"] == "Successfully Applyed", (name, dump["alert"])
    assert dump["alert"]["buttons"] == ["Later", "Respring"], dump["alert"]
PY
echo "e2e install: ok"
