#!/bin/bash
# `cmake --install` of the build: into a staging folder (DESTDIR) under a prefix with a space
# in it, as a package is made, and straight into a scratch prefix, as `make install` does.
. "$(dirname "$0")/../scripts/testlib.sh"
build="${1:?the build folder}"
version="${2:?the version}"
for tool in desktop-file-validate appstreamcli update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "FAIL $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
png_size() { # FILE: "WIDTHxHEIGHT" from the PNG header
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "no png")' "$1"
}

prefix="/opt/Orvane Test"
DESTDIR="$world/stage" cmake --install "$build" --prefix "$prefix" >"$world/install.log" 2>&1
check "the staged install: exit 0" "$?" 0
root="$world/stage$prefix"
launcher="$root/share/applications/orvane.desktop"
metainfo="$root/share/metainfo/app.orvane.Orvane.metainfo.xml"

check "the program is installed" "$([ -x "$root/bin/orvane" ] && echo yes)" yes
check "the installed program answers" "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/orvane" --version)" "Orvane $version"
check "the widgets program lies beside it" "$([ -x "$root/bin/orvane-widgets" ] && echo yes)" yes
HOME="$world" XDG_DATA_HOME="$world/no-data" QT_QPA_PLATFORM=offscreen \
  "$root/bin/orvane-widgets" --render now small "$world/widget.png" >"$world/widgets.log" 2>&1
check "the installed widgets program draws a face" "$?:$(png_size "$world/widget.png")" "0:340x340"
check "the engine lies beside it, its scripts runnable" "$([ -x "$root/share/orvane/engine/install.sh" ] && echo yes)" yes
check "the launcher is valid" "$(desktop-file-validate "$launcher" 2>&1; echo "exit $?")" "exit 0"
check "the metainfo is valid" "$(appstreamcli validate --no-net "$metainfo" >"$world/as.log" 2>&1; echo "exit $?")" "exit 0"
grep -q "Validation was successful" "$world/as.log" || cat "$world/as.log"
check "the launcher starts the prefix's program with the link" "$(grep '^Exec=' "$launcher")" \
  'Exec="/opt/Orvane Test/bin/orvane" %u'
check "the launcher takes orvane:// links" "$(grep '^MimeType=' "$launcher")" "MimeType=x-scheme-handler/orvane;"
check "the launcher names the icon" "$(grep '^Icon=' "$launcher")" "Icon=orvane"
check "the metainfo names the launcher" "$(grep -c '<launchable type="desktop-id">orvane.desktop</launchable>' "$metainfo")" 1
for size in 16 22 24 32 48 64 128 256 512; do
  check "the ${size}px icon" "$(png_size "$root/share/icons/hicolor/${size}x${size}/apps/orvane.png")" "${size}x${size}"
done
check "the scalable icon is an SVG" \
  "$(python3 -c 'import sys,xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot().tag)' "$root/share/icons/hicolor/scalable/apps/orvane.svg")" \
  "{http://www.w3.org/2000/svg}svg"
autostart="$world/stage$prefix/etc/xdg/autostart/orvane-widgets.desktop"
check "the widgets' autostart entry is valid" "$(desktop-file-validate "$autostart" 2>&1; echo "exit $?")" "exit 0"
check "the autostart entry starts the prefix's widgets program" "$(grep '^Exec=' "$autostart")" \
  'Exec="/opt/Orvane Test/bin/orvane-widgets"'
check "the autostart entry stays out of the menus" "$(grep '^NoDisplay=' "$autostart")" "NoDisplay=true"
check "a staged install registers nothing on this machine" "$([ -e "$root/share/applications/mimeinfo.cache" ] && echo registered)" ""

# Straight into a prefix: the link handler is registered there.
direct="$world/direct"
cmake --install "$build" --prefix "$direct" >"$world/direct.log" 2>&1
check "the direct install: exit 0" "$?" 0
check "orvane:// links are registered" \
  "$(grep -c '^x-scheme-handler/orvane=orvane.desktop;' "$direct/share/applications/mimeinfo.cache" 2>/dev/null)" 1
# A path without spaces or other reserved characters is named plainly, so launchers that
# split Exec at spaces (xdg-open outside a desktop environment) run it as well.
check "the direct launcher names its own prefix" "$(grep '^Exec=' "$direct/share/applications/orvane.desktop")" \
  "Exec=$direct/bin/orvane %u"
# The session's way in: the autostart entry, launched as a desktop launches it, runs the
# installed widgets program (which says where widgets are listed while none are).
direct_autostart="$direct/etc/xdg/autostart/orvane-widgets.desktop"
check "the direct autostart entry names its own prefix" "$(grep '^Exec=' "$direct_autostart")" \
  "Exec=$direct/bin/orvane-widgets"
mkdir -p "$world/session-home"
HOME="$world/session-home" XDG_CONFIG_HOME="$world/session-home/config" XDG_RUNTIME_DIR="$world/session-home" \
  QT_QPA_PLATFORM=offscreen gio launch "$direct_autostart" >"$world/autostart.log" 2>&1
said="no widgets placed; list them in $world/session-home/config/orvane/widgets.json"
deadline=$((SECONDS + 60))
until grep -qF "$said" "$world/autostart.log" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
check "the autostart entry runs the widgets program" "$(grep -cF "$said" "$world/autostart.log")" 1
[ "$failures" = 0 ] || { echo "--- install log"; cat "$world/install.log" "$world/direct.log"; }
finish
