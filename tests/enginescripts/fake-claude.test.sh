#!/bin/bash
# The fake Claude Code's terminal interface, which the engine's tests start in tmux.
. "${TEST_LIB:?}"

project="$WORLD/my proj.ü"
mkdir -p "$project"
sid="0b1c2d3e-4f50-4617-8293-a4b5c6d7e8f9"
slugged="$(printf '%s' "$project" | python3 -c 'import sys; print("".join(c if c.isascii() and c.isalnum() else "-" for c in sys.stdin.read()))')"
transcript="$HOME/.claude/projects/$slugged/$sid.jsonl"

# A session held for the whole test: a server whose last session just closed is on its way out,
# and a new session started at that moment fails with "server exited unexpectedly".
tmux new-session -d -s hold -- sleep 86400
tmux new-session -d -s fake -x 200 -y 50 -c "$project" -- "$FIXTURE_BIN/claude" --session-id "$sid"
wait_for "the interface shows its prompt box in auto mode, Claude Code's own default" \
    pane_shows fake "⏵⏵ auto mode on (shift+tab to cycle)"
own_file() { ls "$HOME"/.claude/sessions/*.json 2>/dev/null | head -n1; }
wait_for "it keeps a session file of its own" test -n "$(own_file)"
check "named by its pid, the pane's process" equals "$(basename "$(own_file)" .json)" \
    "$(tmux display-message -p -t "=fake:" '#{pane_pid}')"
check "with its conversation, folder, kind, pane and status" equals \
    "$(jq -r '[.sessionId, .cwd, .kind, (.tmux | startswith("fake:@")), .status] | join(" ")' "$(own_file)")" \
    "$sid $(cd "$project" && pwd -P) interactive true idle"

tmux send-keys -t "=fake:" -l -- "-n typed \$HOME 'q'"
tmux send-keys -t "=fake:" Enter
lines() { [ -f "$transcript" ] && [ "$(wc -l <"$transcript")" -ge "$1" ]; }
wait_for "a typed prompt and its answer are written" lines 3
check "the typed prompt is a human user line" equals \
    "$(jq -r 'select(.type == "user") | .message.content' "$transcript")" "-n typed \$HOME 'q'"
check "the answer is an assistant text" equals \
    "$(jq -r 'select(.type == "assistant") | .message.content[0].text' "$transcript")" "fake claude answer to: -n typed \$HOME 'q'"
check "every line names the session and the physical folder" equals \
    "$(jq -r '[.sessionId, .cwd] | join(" ")' "$transcript" | sort -u)" "$sid $(cd "$project" && pwd -P)"
check "lines chain by parentUuid" equals \
    "$(jq -r '.parentUuid // "null"' "$transcript" | sed -n 2p)" "$(jq -r .uuid "$transcript" | sed -n 1p)"

printf 'first line\nsecond line' >"$WORLD/paste"
tmux load-buffer -b msg -- "$WORLD/paste"
tmux paste-buffer -p -d -b msg -t "=fake:"
tmux send-keys -t "=fake:" Enter
wait_for "a pasted prompt is taken whole" lines 6
check "the pasted prompt keeps its new lines" equals \
    "$(jq -r 'select(.type == "user") | .message.content' "$transcript" | tail -n 2)" "$(printf 'first line\nsecond line')"

# Pasted, four lines or more than 800 characters reach the transcript inside Claude Code's
# wrapper (trailing blanks cut); three short lines as they are.
paste() {
    printf '%s' "$1" >"$WORLD/paste"
    tmux load-buffer -b msg -- "$WORLD/paste"
    tmux paste-buffer -p -d -b msg -t "=fake:"
    tmux send-keys -t "=fake:" Enter
}
last_prompt() { jq -c 'select(.type == "user") | .message.content' "$transcript" | tail -n 1; }
wrapped() { # TEXT
    local id
    id="$(last_prompt | sed -n 's/.*<pasted_content id=\\"\([0-9a-f]*\)\\">.*/\1/p')"
    jq -cn --arg t "$1" --arg id "$id" '"\n\n<pasted_content id=\"\($id)\">\n\($t)\n</pasted_content id=\"\($id)\">\n"'
}
k800="$(printf '%800s' "" | tr ' ' k)"
while IFS='|' read -r what text kept wrap; do
    printf -v text '%b' "$text"
    count="$(wc -l <"$transcript")"
    paste "$text"
    wait_for "$what: answered" lines "$((count + 3))"
    want="$(jq -cn --arg t "$(printf '%b' "$kept")" '$t')"
    [ "$wrap" = 1 ] && want="$(wrapped "$(printf '%b' "$kept")")"
    check "$what: $([ "$wrap" = 1 ] && echo wrapped || echo as it is)" equals "$(last_prompt)" "$want"
done <<CASES
three lines|one\ntwo\nthree|one\ntwo\nthree|0
four lines, blank ones after|one\ntwo\nthree\nfour\n\n|one\ntwo\nthree\nfour|1
800 characters|$k800|$k800|0
801 characters|${k800}k|${k800}k|1
CASES

tmux kill-session -t "=fake"
wait_for "its session file goes when it ends" test -z "$(own_file)"

# The screens it shows before the prompt box when FAKE_CLAUDE_SCREEN names them, and what
# their keys do: Enter takes the choice shown first, Down and Enter the other.
while IFS='|' read -r what screens keys title outcome; do
    tmux kill-session -t "=screens" 2>/dev/null
    tmux new-session -d -s screens -x 200 -y 50 -c "$project" -e "FAKE_CLAUDE_SCREEN=$screens" -- \
        bash -c '"$1" --session-id "$2"; echo "exit $?"; sleep 600' _ "$FIXTURE_BIN/claude" "$(cat /proc/sys/kernel/random/uuid)"
    wait_for "$what: the screen" pane_shows screens "$title"
    check "$what: its hint in lower case" pane_shows screens "enter to confirm · esc to cancel"
    for key in $keys; do tmux send-keys -t "=screens:" "$key"; done
    wait_for "$what: then $outcome" pane_shows screens "$outcome"
done <<'CASES'
trust, Enter|trust|Enter|Trust this folder?|exit 1
trust, Down Enter|trust|Down Enter|Trust this folder?|(shift+tab to cycle)
key, Enter|api-key|Enter|Detected a custom API key in your environment|(shift+tab to cycle)
CASES
tmux send-keys -t "=screens:" -l "hello"
tmux send-keys -t "=screens:" Enter
wait_for "the key refused, a prompt is answered: not logged in" pane_shows screens "Not logged in · Please run /login"
tmux kill-session -t "=screens"
tmux new-session -d -s first -x 200 -y 50 -c "$project" -e "FAKE_CLAUDE_SCREEN=first-run" -- \
    bash -c '"$1"; echo "exit $?"; sleep 600' _ "$FIXTURE_BIN/claude"
wait_for "a first run without the internet shows its welcome" pane_shows first "Welcome to Claude Code"
check "and its failed connectivity check" pane_shows first "Unable to connect to Anthropic services"
tmux send-keys -t "=first:" Enter
wait_for "then it ends" pane_shows first "exit 1"
tmux kill-session -t "=first"

# Without -p outside tmux the one-shot modes still answer.
check "one-shot mode outside tmux" equals "$(FAKE_CLAUDE_OUTPUT=hi "$FIXTURE_BIN/claude" -p x </dev/null)" "hi"
check "one-shot -p inside tmux" equals "$(TMUX=x FAKE_CLAUDE_OUTPUT=hi "$FIXTURE_BIN/claude" -p x </dev/null)" "hi"

tmux new-session -d -s gone -c "$project" -- "$FIXTURE_BIN/claude" --resume "11111111-2222-4333-8444-555555555555"
gone() { ! tmux has-session -t "=gone" 2>/dev/null; }
tmux set-option -t "=gone" remain-on-exit off 2>/dev/null
wait_for "resuming a missing conversation ends the interface" gone

finish
