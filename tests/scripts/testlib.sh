# A private folder and the assertion for one test of the project's scripts.
set -u
world="$(mktemp -d "${TMPDIR:-/tmp}/script-test.XXXXXX")"
trap 'rm -rf "$world"' EXIT
failures=0
check() { # DESCRIPTION ACTUAL EXPECTED
    if [ "$2" = "$3" ]; then echo "ok   $1"; else printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$3" "$2"; failures=$((failures + 1)); fi
}
finish() { [ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }; }
