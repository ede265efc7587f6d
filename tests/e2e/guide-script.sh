#!/usr/bin/env bash
# The question-and-answer guide end to end: prepares a device root in a temporary folder with the
# device runner and starts the application through its launcher twice. The first run opens
# Settings, taps "Q&A For Tapestra", flings the guide to its end and dumps the screen, from which a
# topic on screen is chosen; the second run does the same, taps that topic and screenshots the alert.
# Usage: guide-script.sh <path of run-device> [folder to keep the screenshots in]
set -euo pipefail
runner=${1:?usage: guide-script.sh <run-device> [shots folder]}
keep=${2:-}
. "$(dirname "$0")/device-root.sh"
prepare_device_root "$runner"

# Settings is the third tab item; "Q&A For Tapestra" the first row of its screen. Fast flings carry
# the guide to its end, where it stops at the same place in every run.
open_and_fling() {
  cat <<'SCRIPT'
wait 0.2
tap 267 543   # Settings
wait 0.3
tap 160 185   # Q&A For Tapestra
wait 1
screenshot shots/guide-top.png
SCRIPT
  for _ in 1 2 3 4 5 6 7 8; do printf 'pan 160 500 160 80 0.05\nwait 0.05\n'; done
  printf 'wait 3\n'
}

run_app() {
  local status=0
  env -i "$root/Applications/Tapestra.app/Vorpex" --script "$1" > "$root/console.txt" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$root/console.txt" >&2; fail "the application ended with status $status"; }
}

{ open_and_fling; echo "dump end.json"; } > "$root/first.txt"
run_app "$root/first.txt"
[ -s "$root/end.json" ] || fail "end.json was not written"

# The middle of the first topic shown whole between the bar and the tab bar, in screen points.
python3 - "$root/end.json" > "$root/target.txt" <<'PY' || fail "no topic on screen at the end of the guide"
import json, sys
dump = json.load(open(sys.argv[1]))
def nodes(node):
    yield node
    for child in node.get("subviews", []):
        yield from nodes(child)
for window in dump["windows"]:
    for node in nodes(window):
        if node["class"] != "GCDLabel":
            continue
        fx, fy = node["frame"][0], node["frame"][1]
        for piece in node.get("pieces", []):
            if not piece["text"].startswith("#"):
                continue
            x, y, w, h = piece["rects"][0]
            cx, cy = fx + x + w / 2, fy + y + h / 2
            if 75 < cy < 510:
                print(f"{cx:.1f} {cy:.1f} {piece['text']}")
                sys.exit(0)
sys.exit(1)
PY
read -r x y topic < "$root/target.txt"

{ open_and_fling; echo "tap $x $y"; echo "wait 0.5"; echo "screenshot shots/guide-alert.png"; echo "dump alert.json"; } \
  > "$root/second.txt"
run_app "$root/second.txt"
for file in shots/guide-top.png shots/guide-alert.png alert.json; do
  [ -s "$root/$file" ] || fail "$file was not written"
done

python3 - "$root" "$topic" <<'PY' || fail "the alert is not the topic's"
import json, struct, sys
root, topic = sys.argv[1], sys.argv[2]
for name in ("guide-top", "guide-alert"):
    with open(f"{root}/shots/{name}.png", "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", name
    assert struct.unpack(">II", head[16:24]) == (640, 1136), name
alert = json.load(open(f"{root}/alert.json"))["alert"]
assert alert is not None, "no alert"
assert alert["title"] == "话题", alert
assert alert["message"] == topic, (alert, topic)
assert alert["buttons"] == ["cancel", "ok"], alert
PY

if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$root"/shots/*.png "$keep/"; fi
echo "e2e guide: ok ($topic)"
