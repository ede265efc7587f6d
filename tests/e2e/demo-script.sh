#!/usr/bin/env bash
# The demo screen end to end: prepares a device root with the device runner (its cameras see two
# pictures of a desk, one a camera) and starts the application through its launcher twice. The first
# run finds where things are: the Creative rows at the top and at the end of the list, and the
# detail screen's first thumbnail and back button. The second opens each Creative wallpaper's demo
# from its detail screen, screenshots the lock screen, shakes, screenshots again, swipes the lock
# layer open, screenshots the home screen and dumps it, and goes back to the list.
# Checks: every screenshot and dump; the home screens; the fire going out and the camera changing
# on a shake.
# Usage: demo-script.sh <path of run-device> [folder to keep the screenshots in]
set -euo pipefail
runner=${1:?usage: demo-script.sh <run-device> [shots folder]}
keep=${2:-}
. "$(dirname "$0")/device-root.sh"
prepare_device_root "$runner"

# The cameras: a warm desk behind, a cool wall in front.
python3 - "$root" <<'PY' || fail "the cameras could not be set up"
import plistlib, struct, sys, zlib
root = sys.argv[1]

def png(path, width, height, top, bottom):
    rows = bytearray()
    for y in range(height):
        t = y / (height - 1)
        pixel = bytes(round(a + (b - a) * t) for a, b in zip(top, bottom))
        rows += b"\0" + pixel * width
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))

png(f"{root}/var/mobile/Media/back.png", 360, 640, (72, 48, 30), (150, 100, 60))
png(f"{root}/var/mobile/Media/front.png", 360, 640, (40, 70, 110), (120, 170, 210))
with open(f"{root}/device.plist", "rb") as f:
    profile = plistlib.load(f)
profile["Cameras"] = {"Back": "/var/mobile/Media/back.png", "Front": "/var/mobile/Media/front.png"}
with open(f"{root}/device.plist", "wb") as f:
    plistlib.dump(profile, f)
PY

run_app() {
  local status=0
  env -i "$root/Applications/Tapestra.app/Vorpex" --script "$1" > "$root/console.txt" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { tail -n 40 "$root/console.txt" >&2; fail "the application ended with status $status"; }
}

# Flings that carry the Creative list to its end, where it stops at the same place in every run.
to_the_end() { for _ in 1 2 3; do printf 'pan 160 450 160 80 0.05\nwait 0.05\n'; done; printf 'wait 3\n'; }

{
  printf 'wait 0.3\ndump top.json\n'
  to_the_end
  printf 'dump end.json\ntap 160 300\nwait 1\ndump detail.json\n'
} > "$root/first.txt"
run_app "$root/first.txt"

# The middle of each Creative row's picture ("si<row>.jpg") where it can be tapped, the first
# thumbnail's and the back button's: "row x y" lines, then "thumbnail x y" and "back x y".
python3 - "$root" > "$root/places.txt" <<'PY' || fail "the list or the detail screen is not where it should be"
import json, sys
root = sys.argv[1]

def nodes(node):
    yield node
    for child in node.get("subviews", []):
        yield from nodes(child)

# The middle of the part of each picture that shows between the bar and the tab bar.
def centres(name, test):
    found = {}
    for window in json.load(open(f"{root}/{name}"))["windows"]:
        for node in nodes(window):
            image = node.get("image", "")
            x, y, w, h = node["frame"]
            top, bottom = max(y, 70), min(y + h, 515)
            if test(image) and bottom - top >= 40:
                found[image] = (x + w / 2, (top + bottom) / 2)
    return found

top = centres("top.json", lambda image: image.startswith("si"))
end = centres("end.json", lambda image: image.startswith("si"))
for row in range(5):
    image = f"si{row}.jpg"
    where, centre = ("top", top[image]) if image in top else ("end", end[image])
    print(f"row {row} {where} {centre[0]:.0f} {centre[1]:.0f}")
detail = centres("detail.json", lambda image: image.endswith("1.jpg") and image.startswith("ss"))
thumbnail = next(iter(detail.values()))
print(f"thumbnail {thumbnail[0]:.0f} {thumbnail[1]:.0f}")
for window in json.load(open(f"{root}/detail.json"))["windows"]:
    for node in nodes(window):
        if node["class"] == "UIButton" and node.get("image") == "navibarback.png":
            x, y, w, h = node["frame"]
            print(f"back {x + w / 2:.0f} {y + h / 2:.0f}")
            sys.exit(0)
sys.exit(1)
PY
read -r _ thumb_x thumb_y < <(grep '^thumbnail ' "$root/places.txt")
read -r _ back_x back_y < <(grep '^back ' "$root/places.txt")

# The rows in the order of the list; the list keeps its place while a row's screens are open.
identifiers=(DynamicClock LiveFireworkCB LiveFireworkCTI SignFire QRCamera)
{
  echo "wait 0.5"
  place=top
  while read -r _ row where x y; do
    id=${identifiers[$row]}
    [ "$where" != "$place" ] && to_the_end && place=$where
    cat <<SCRIPT
tap $x $y
wait 0.6
tap $thumb_x $thumb_y
wait 1.2
screenshot shots/$id-1-lock.png
dump $id-lock.json
shake
wait 0.6
screenshot shots/$id-2-shaken.png
pan 20 300 300 300 0.3
wait 0.8
screenshot shots/$id-3-home.png
dump $id-home.json
tap 160 200
wait 0.5
tap $back_x $back_y
wait 0.5
SCRIPT
  done < <(grep '^row ' "$root/places.txt")
  echo "dump list.json"
} > "$root/second.txt"
mkdir -p "$root/shots"
run_app "$root/second.txt"

python3 - "$root" "${identifiers[@]}" <<'PY' || fail "the demo screens are not what the script should show"
import json, re, struct, sys, zlib
root, identifiers = sys.argv[1], sys.argv[2:]

def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I", data[pos:pos + 4])[0], data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    assert (width, height) == (640, 1136), (path, width, height)
    bpp = {2: 3, 6: 4}[colour]
    raw, stride, rows, previous = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    i = 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = previous[x], previous[x - bpp] if x >= bpp else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return lambda x, y: rows[y][x * bpp:x * bpp + 3]

def luminance(rgb):
    return (0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]) / 255

def mean(pixel, x0, y0, x1, y1):
    values = [luminance(pixel(x, y)) for y in range(y0, y1, 8) for x in range(x0, x1, 8)]
    return sum(values) / len(values)

def nodes(node):
    yield node
    for child in node.get("subviews", []):
        yield from nodes(child)

def size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])

def texts(dump):
    return [node.get("text") for window in json.load(open(dump))["windows"] for node in nodes(window)]

for identifier in identifiers:
    for shot in ("1-lock", "2-shaken", "3-home"):
        assert size(f"{root}/shots/{identifier}-{shot}.png") == (640, 1136), (identifier, shot)
    # The lock screen: a 12-hour clock, the caption and the slide text.
    lock_texts = texts(f"{root}/{identifier}-lock.json")
    assert any(re.fullmatch(r"(1[0-2]|[1-9]):[0-5][0-9]", text or "") for text in lock_texts), (identifier, lock_texts)
    slide = "> shake to switch" if identifier == "QRCamera" else "> click to be back"
    assert "Shake For Surprise" in lock_texts and slide in lock_texts, (identifier, lock_texts)
    images = {node.get("image") for window in json.load(open(f"{root}/{identifier}-home.json"))["windows"]
              for node in nodes(window)}
    assert {"iphone5-1.png", "ios_7_bottom_transparent.png"} <= images, (identifier, "no home screen")

# What a shake shows: the fire goes out for 1.5 s; the camera turns to the front one's cool wall.
lock, shaken = pixels(f"{root}/shots/SignFire-1-lock.png"), pixels(f"{root}/shots/SignFire-2-shaken.png")
assert mean(shaken, 120, 700, 520, 1000) < mean(lock, 120, 700, 520, 1000) - 0.03, "the fire burns on"
lock, shaken = pixels(f"{root}/shots/QRCamera-1-lock.png"), pixels(f"{root}/shots/QRCamera-2-shaken.png")
assert lock(20, 600)[0] > lock(20, 600)[2] and shaken(20, 600)[2] > shaken(20, 600)[0], "the camera did not turn"

listing = json.load(open(f"{root}/list.json"))
assert any(node.get("image", "").startswith("si") for window in listing["windows"] for node in nodes(window)), \
    "not back on the Creative list"
PY

if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$root"/shots/*.png "$keep/"; fi
echo "e2e demo: ok"
