#!/bin/bash
# What a start refuses, by exit status and marker, before any worker runs.
. "${TEST_LIB:?}"

engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
sessions() { tmux list-sessions -F '#S' 2>/dev/null | grep -c '^corvathane-'; }

plain="$WORLD/plain"
mkdir -p "$plain"
engine start "$plain" --no-attach >/dev/null 2>&1; code=$?
check "no git and no consent: 76" equals "$code" "76"
check "nothing was registered" test ! -e "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$plain")/project"

dirty="$WORLD/dirty"
git init -q "$dirty" && echo x >"$dirty/file"
engine start "$dirty" --no-attach >/dev/null 2>&1; code=$?
check "uncommitted changes: 77" equals "$code" "77"

mcp="$WORLD/mcp"
git init -q "$mcp" && echo '{"mcpServers":{"db":{}}}' >"$mcp/.mcp.json"
out="$(SUPERVISOR_DIRTY=keep engine start "$mcp" --no-attach 2>&1)"; code=$?
check "undecided tool servers: 78 with the marker" equals "$code:$(grep -c '^handshake-blocked=mcp$' <<<"$out")" "78:1"
check "no session was opened for a refusal" equals "$(sessions)" "0"

trust="$WORLD/trust"
git init -q "$trust"
out="$(FAKE_CLAUDE_SCREEN=trust engine start "$trust" --no-attach 2>&1)"; code=$?
check "a trust screen at start fails the start" test "$code" -ne 0
check "and closes its session" equals "$(sessions)" "0"
check "and leaves no instance" test ! -e "$SUPERVISOR_STATE_DIR/instances/$(engine_instance_name "$trust")/project"

out="$(SUPERVISOR_PLAIN_FOLDER=1 engine start "$plain" --no-attach 2>&1)"; code=$?
check "a plain folder starts without git when the caller allows it" equals "$code:$(sessions)" "0:1"
check "and stays without git" test ! -e "$plain/.git"
engine stop "$plain" >/dev/null

# The transcript folder's name: one "-" per UTF-16 unit that is no ASCII letter or digit.
while IFS='|' read -r path slug; do
    check "transcript slug of $path" equals "$(engine_transcript_slug "$path")" "$slug"
done <<'CASES'
/home/u/my proj|-home-u-my-proj
/srv/a.b_c|-srv-a-b-c
/x/ü|-x--
/x/😀1|-x---1
CASES

# A name over 200 units is cut there and ends in the path's hash, as Claude Code 2.1.353 named
# these folders. Each path is PREFIX, then folders of as many "a" as RUNS says, then "b".
long_path() { # PREFIX RUNS
    local p="$1" run first=1
    for run in $2; do
        [ "$first" = 1 ] || p="$p/"
        first=0
        p="$p$(printf "%${run}s" "" | tr ' ' a)"
    done
    printf '%sb' "$p"
}
whole_slug() {
    python3 -c '
import sys
data = sys.argv[1].encode("utf-16-le", "surrogatepass")
units = [data[i] | (data[i + 1] << 8) for i in range(0, len(data), 2)]
print("".join(chr(u) if u < 128 and chr(u).isalnum() else "-" for u in units), end="")' "$1"
}
while IFS='|' read -r prefix runs tail; do
    path="$(long_path "$prefix" "$runs")"
    slug="$(engine_transcript_slug "$path")"
    full="$(whole_slug "$path")"
    if [ -z "$tail" ]; then
        check "a slug of ${#full} units is kept whole" equals "$slug" "$full"
    else
        check "a slug of ${#full} units ($prefix) is cut with its hash" equals "$slug" "${full:0:200}-$tail"
    fi
done <<'CASES'
/w/|195|
/w/|196|
/w/|197|ipsd08
/w/|198|byirc5
/work/cache/real-r/w/|29 49 49 49 49 48|wnitkk
/work/cache/real-r/w/ü😀|27 49 49 49 48|unlaul
CASES

rm "$FAKE_BIN/claude"
out="$(PATH="$FAKE_BIN:/usr/bin:/bin" engine start "$trust" --no-attach 2>&1)"; code=$?
check "no claude: refused with the tool marker" equals "$code:$(grep -x 'start-refused=tool:claude' <<<"$out")" "1:start-refused=tool:claude"

out="$(engine start "$WORLD/missing" --no-attach 2>&1)"; code=$?
check "a missing folder: explained, then the folder marker" equals "$code:$(tail -n1 <<<"$out")" "1:start-refused=folder"

finish
