#!/usr/bin/env bash
# Prepares a device root in a temporary folder with the device runner (the built application and
# the platform library in the device's frameworks folder), starts the application through its
# launcher with an empty environment and a script that visits the Classic and Settings tabs, and
# checks what the script wrote. Usage: app-script.sh <path of run-device>
set -euo pipefail
runner=${1:?usage: app-script.sh <run-device>}
. "$(dirname "$0")/device-root.sh"
prepare_device_root "$runner"

# The tab bar is the bottom 49 points; its three items share the width.
cat > "$root/s.txt" <<'SCRIPT'
wait 0.2
screenshot shots/creative.png
tap 160 543   # Classic
wait 0.3
screenshot shots/classic.png
dump classic.json
tap 267 543   # Settings
wait 0.3
screenshot shots/settings.png
dump settings.json
SCRIPT

status=0
env -i "$root/Applications/Tapestra.app/Vorpex" --script "$root/s.txt" > "$root/console.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$root/console.txt" >&2; fail "the application ended with status $status"; }

for file in shots/creative.png shots/classic.png shots/settings.png classic.json settings.json; do
  [ -s "$root/$file" ] || fail "$file was not written"
done

python3 - "$root" <<'PY' || fail "the screenshots or dumps are not what the script should show"
import json, struct, sys
root = sys.argv[1]

for name in ("creative", "classic", "settings"):
    with open(f"{root}/shots/{name}.png", "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", name
    assert struct.unpack(">II", head[16:24]) == (640, 1136), (name, struct.unpack(">II", head[16:24]))

def nodes(node):
    yield node
    for child in node.get("subviews", []):
        yield from nodes(child)

def visible(dump):
    return [n for w in dump["windows"] for n in nodes(w)]

def labels(dump):
    return {n["text"] for n in visible(dump) if n["class"] == "UILabel" and n.get("text")}

def selected_tab(dump):
    items = [n for n in visible(dump) if n["class"] == "UITabBarButton"]
    assert len(items) == 3, items
    return [i for i, n in enumerate(items) if n["selected"]]

classic = json.load(open(f"{root}/classic.json"))
assert "Classic" in labels(classic), labels(classic)
assert "Creative" not in labels(classic), labels(classic)
assert selected_tab(classic) == [1], selected_tab(classic)
assert classic["alert"] is None

settings = json.load(open(f"{root}/settings.json"))
assert {"Settings", "Q&A For Tapestra", "Input Your Voice"} <= labels(settings), labels(settings)
assert selected_tab(settings) == [2], selected_tab(settings)
PY

# A script that cannot run to its end makes the application fail.
printf 'alert-tap "No Such Button"\n' > "$root/bad.txt"
if env -i "$root/Applications/Tapestra.app/Vorpex" --script "$root/bad.txt" > /dev/null 2>&1; then
  fail "a failing script ended with status 0"
fi
echo "e2e: ok"
