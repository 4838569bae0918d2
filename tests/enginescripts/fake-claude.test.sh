#!/bin/bash
# The fake Claude Code's terminal interface, which the engine's tests start in tmux.
. "${TEST_LIB:?}"

project="$WORLD/my proj.ü"
mkdir -p "$project"
sid="0b1c2d3e-4f50-4617-8293-a4b5c6d7e8f9"
slugged="$(printf '%s' "$project" | python3 -c 'import sys; print("".join(c if c.isascii() and c.isalnum() else "-" for c in sys.stdin.read()))')"
transcript="$HOME/.claude/projects/$slugged/$sid.jsonl"

tmux new-session -d -s fake -x 200 -y 50 -c "$project" -- "$FIXTURE_BIN/claude" --session-id "$sid"
wait_for "the interface shows its welcome" pane_shows fake "Welcome to Claude Code"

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

# Without -p outside tmux the one-shot modes still answer.
check "one-shot mode outside tmux" equals "$(FAKE_CLAUDE_OUTPUT=hi "$FIXTURE_BIN/claude" -p x </dev/null)" "hi"
check "one-shot -p inside tmux" equals "$(TMUX=x FAKE_CLAUDE_OUTPUT=hi "$FIXTURE_BIN/claude" -p x </dev/null)" "hi"

tmux new-session -d -s gone -c "$project" -- "$FIXTURE_BIN/claude" --resume "11111111-2222-4333-8444-555555555555"
gone() { ! tmux has-session -t "=gone" 2>/dev/null; }
tmux set-option -t "=gone" remain-on-exit off 2>/dev/null
wait_for "resuming a missing conversation ends the interface" gone

finish
