#!/bin/bash
# The check that every symbol the interface draws has a font, on a small made-up tree and a
# fontconfig that knows one symbol only.
. "$(dirname "$0")/testlib.sh"
CHECK="${CHECK:?CHECK names interface_glyphs.py}"
mkdir -p "$world/src/chat/views" "$world/src/app/translations" "$world/src/engine" "$world/bin"
cat >"$world/src/chat/views/Card.cpp" <<'CODE'
// 🛡 in a comment is never drawn
auto a = QStringLiteral("✦");
auto b = QStringLiteral("🔑 Sign in");
auto c = withNativeKeys(QStringLiteral("⌘K"));
CODE
echo 'auto t = QStringLiteral("🧩");' >"$world/src/app/translations/Table.cpp"
echo 'auto p = QStringLiteral("❯ parsed, not drawn");' >"$world/src/engine/Parser.cpp"
cat >"$world/bin/fc-list" <<'FAKE'
#!/bin/bash
[ "$1" = ":charset=2726" ] && echo "Some Font"
exit 0
FAKE
chmod +x "$world/bin/fc-list"

out="$(FC_LIST="$world/bin/fc-list" python3 "$CHECK" "$world")"; code=$?
check "a symbol no font has fails the check" "$code" 1
check "it names the symbol and where it is used" "$out" "no font has 🔑 (U+1F511), used at src/chat/views/Card.cpp:3"
echo 'auto b = QStringLiteral("✦ Sign in");' >"$world/src/chat/views/Card.cpp"
out="$(FC_LIST="$world/bin/fc-list" python3 "$CHECK" "$world")"; code=$?
check "every symbol in a font passes" "$code:$out" "0:1 symbols, each in a font"
finish
