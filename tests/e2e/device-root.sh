# Sourced by the end-to-end scripts: `fail`, and a device root for a 4-inch iPhone on iOS 7.1 in a
# temporary folder ($root, removed when the script ends), prepared by the device runner given as
# the first argument of `prepare_device_root`.

fail() { echo "FAIL: $*" >&2; exit 1; }

prepare_device_root() {
  local runner=$1
  root=$(mktemp -d "${TMPDIR:-/tmp}/tapestra-e2e.XXXXXX")
  trap 'rm -rf "$root"' EXIT
  cat > "$root/device.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>HardwareModel</key><string>iPhone6,1</string>
	<key>SystemVersion</key><string>7.1</string>
	<key>ScreenWidth</key><real>320</real>
	<key>ScreenHeight</key><real>568</real>
	<key>ScreenScale</key><real>2</real>
</dict>
</plist>
PLIST
  "$runner" prepare --root "$root" > /dev/null || fail "the device root could not be prepared"
}
