#!/bin/bash
# What the engine types into Claude Code's prompt box (the fake, which takes prompts as
# 2.1.353 does): a user's words never reach it as a shell command or as a command of its own
# unless they are a slash command the project offers; a screen of its own left open or opened
# by a command is closed and nothing typed after it is lost; every message is a prompt of its
# own, even when a paste is taken in slowly.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
project="$WORLD/typed"
git init -q "$project"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
send() { # TEXT: one message, its answer in $WORLD/sent, its exit status in $WORLD/sent-code
    bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$(cat /proc/sys/kernel/random/uuid)" \
        --pipeline plain "$project" - - - "$1" >"$WORLD/sent" 2>&1
    echo $? >"$WORLD/sent-code"
}
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
transcript() { echo "$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$(cat "$instance/claude-session-id").jsonl"; }
prompts() { jq -r 'select(.type == "user" and (.isMeta | not) and (.message.content | type) == "string") | .message.content | @json' "$(transcript)"; }
answered() { grep -qF -- "\"fake claude answer to: $1\"" "$(transcript)" 2>/dev/null; }
idle() { [ "$(engine_instance_status "$name")" = idle ]; }
started() {
    engine start "$project" --no-attach >"$WORLD/out" 2>&1
    check "the start succeeds" equals "$?" 0 || { cat "$WORLD/out"; return 1; }
}

# Each message is confirmed as one prompt holding its words as Claude Code takes them for
# words: "!" and a lone "?" with a space before, a slash word with "\" before, a trailing "\"
# kept; nothing runs in the project and no setting changes.
case_words_stay_words() {
    started || return
    local message want
    while IFS='|' read -r message want; do
        send "$message"
        check "$message: confirmed" equals "$(cat "$WORLD/sent-code"):$(head -n1 "$WORLD/sent")" "0:TIER=live"
        check "$message: one prompt of its words" equals "$(prompts | tail -n 1)" "$want"
        wait_for "$message: answered" idle
    done <<'TABLE'
!echo from-the-app > bang.txt|" !echo from-the-app > bang.txt"
?|" ?"
/model|"\\/model"
  /help me|"  \\/help me"
/nosuch command|"\\/nosuch command"
/usr/bin/env is missing|"/usr/bin/env is missing"
TABLE
    check "no shell command ran in the project" test ! -e "$project/bang.txt"
    check "no setting was saved" test ! -e "$HOME/.claude/settings.json"
    check "each message was one prompt" equals "$(prompts | wc -l)" 6
    engine stop "$project" >/dev/null
}

# A slash command the project or the personal folder offers runs as a command and is
# confirmed by its name and arguments; one in another case is not Claude Code's and goes as
# words.
case_offered_commands_run() {
    mkdir -p "$project/.claude/commands" "$HOME/.claude/skills/shout"
    printf 'Say hello to $ARGUMENTS please\n' >"$project/.claude/commands/greet.md"
    printf -- '---\nname: shout\ndescription: shouts\n---\nShout the words.\n' >"$HOME/.claude/skills/shout/SKILL.md"
    git -C "$project" add .claude && git -C "$project" -c user.name=t -c user.email=t@t commit -qm commands
    started || return
    send "/greet the team"
    check "a project's command: confirmed" equals "$(cat "$WORLD/sent-code"):$(head -n1 "$WORLD/sent")" "0:TIER=live"
    check "it ran as the command" grep -qF '<command-name>/greet</command-name>\n<command-args>the team</command-args>' "$(transcript)"
    wait_for "answered" idle
    send "/shout"
    check "a personal skill without arguments: confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "answered" idle
    send "/GREET the team"
    check "another case: confirmed" equals "$(cat "$WORLD/sent-code")" 0
    check "as words" equals "$(prompts | tail -n 1)" '"\\/GREET the team"'
    engine stop "$project" >/dev/null
}

# A screen of Claude Code's own left open in the pane (a user's /help) is closed before
# anything is typed; one that an offered command opens is closed, the user is told and the
# message is recorded as not delivered; the message after it arrives whole and no setting
# changes.
case_screens_are_closed() {
    mkdir -p "$project/.claude/commands"
    printf 'Talk about models\n' >"$project/.claude/commands/model.md"
    git -C "$project" add .claude && git -C "$project" -c user.name=t -c user.email=t@t commit -qm commands
    FAKE_CLAUDE_OWN_COMMANDS_FIRST=1 started || return
    tmux send-keys -t "=$session:" -l /help && tmux send-keys -t "=$session:" Enter
    wait_for "the pane shows the help screen" pane_shows "$session" "esc to close"
    send "after the help"
    check "the message after it is confirmed" equals "$(cat "$WORLD/sent-code"):$(head -n1 "$WORLD/sent")" "0:TIER=live"
    check "as a prompt of its own" equals "$(prompts | tail -n 1)" '"after the help"'
    wait_for "answered" idle
    send "/model"
    check "a command that opens a screen: not delivered" equals "$(cat "$WORLD/sent-code")" 1
    check "the user is told why" grep -qF "opens a screen of its own; the screen was closed" "$WORLD/sent"
    check "it is recorded as stuck" grep -qF "screen of its own" "$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered-stuck.jsonl"
    send "after the model"
    check "the next message is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    check "whole, as a prompt of its own" equals "$(prompts | tail -n 1)" '"after the model"'
    check "no setting was saved" test ! -e "$HOME/.claude/settings.json"
    engine stop "$project" >/dev/null
}

# A message's turn that stops on the worker's permission prompt before the transcript shows
# the message (a text, and an offered command, which may otherwise open a screen to close):
# the engine presses no Escape, which would reject the worker's tool call; it confirms the
# message once the transcript has it, records nothing stuck, and the prompt waits for the user.
case_a_turns_permission_prompt_waits_for_the_user() {
    mkdir -p "$project/.claude/commands"
    printf 'Say hello to $ARGUMENTS please\n' >"$project/.claude/commands/greet.md"
    git -C "$project" add .claude && git -C "$project" -c user.name=t -c user.email=t@t commit -qm commands
    touch "$WORLD/ask"
    FAKE_CLAUDE_PERMISSION="$WORLD/ask" FAKE_CLAUDE_PROMPT_LATE=3 started || return
    local message rejected
    while IFS='|' read -r message; do
        send "$message"
        check "$message: confirmed" equals "$(cat "$WORLD/sent-code"):$(head -n1 "$WORLD/sent")" "0:TIER=live"
        check "$message: the permission prompt still waits" pane_shows "$session" "Do you want to create greet.txt?"
        check "$message: nothing is recorded stuck" test ! -e "$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered-stuck.jsonl"
        rejected="$(grep -c "doesn't want to proceed" "$(transcript)")"
        check "$message: no rejection reached the transcript" equals "$rejected" 0
        tmux send-keys -t "=$session:" Down && tmux send-keys -t "=$session:" Enter
        wait_for "$message: the user's answer writes the file" test -f "$project/greet.txt"
        wait_for "$message: and the turn ends" idle
        rm -f "$project/greet.txt"
    done <<'TABLE'
make a file
/greet the team
TABLE
    engine stop "$project" >/dev/null
}

# A delivery that finds the worker's permission prompt in the pane takes it for no screen to
# close: it types nothing and presses no key.
case_a_delivery_leaves_a_permission_prompt_open() {
    touch "$WORLD/ask"
    FAKE_CLAUDE_PERMISSION="$WORLD/ask" started || return
    tmux send-keys -t "=$session:" -l "make a file" && tmux send-keys -t "=$session:" Enter
    wait_for "the permission prompt shows" pane_shows "$session" "Do you want to create greet.txt?"
    local typed="$WORLD/typed-text"
    printf 'another message' >"$typed"
    check "the pane reads as a screen without the box" equals "$(engine_pane_state "$session" "$(cat "$typed")")" dialog
    check "and as the worker's permission prompt" equals "$(engine_question_screen "$session")" permission
    engine_free_prompt_box "$session" "$(cat "$typed")"
    check "the box is not given back" equals "$?" 1
    check "the prompt still waits" pane_shows "$session" "Do you want to create greet.txt?"
    check "no rejection reached the transcript" equals "$(grep -c "doesn't want to proceed" "$(transcript)")" 0
    tmux send-keys -t "=$session:" Down && tmux send-keys -t "=$session:" Enter
    wait_for "the user's answer writes the file" test -f "$project/greet.txt"
    wait_for "and the turn is answered" answered "make a file"
    engine stop "$project" >/dev/null
}

# While an answer is under way the box's footer ends in "· esc to interrupt", as Claude Code's
# does: that is the prompt box, no screen of its own.
case_a_busy_footer_is_the_prompt_box() {
    touch "$WORLD/hold"
    FAKE_CLAUDE_HOLD="$WORLD/hold" started || return
    tmux send-keys -t "=$session:" -l "think a while" && tmux send-keys -t "=$session:" Enter
    wait_for "the answer is under way" pane_shows "$session" "· esc to interrupt"
    printf 'think a while' >"$WORLD/typed-text"
    check "the busy pane holds the prompt box" equals "$(engine_pane_state "$session" "think a while")" other
    check "and no question" equals "$(engine_question_screen "$session")" ""
    rm -f "$WORLD/hold"
    wait_for "answered" answered "think a while"
    engine stop "$project" >/dev/null
}

# A pane that cannot be read is one word, "none", also under pipefail as the engine's scripts
# run (the failed capture must not add a second).
case_a_pane_that_cannot_be_read_is_none() {
    printf 'a message' >"$WORLD/typed-text"
    check "no such session" equals "$(set -o pipefail; engine_pane_state no-such-session "a message")" none
    check "without pipefail too" equals "$(set +o pipefail; engine_pane_state no-such-session "a message")" none
}

# Two messages back to back stay two prompts: one whose Enter would be a line break after its
# trailing "\", and pastes that Claude Code takes in slowly (an Enter pressed while it does is
# a line break too).
case_back_to_back_messages_stay_apart() {
    FAKE_CLAUDE_PASTE_SETTLE=2 started || return
    send 'the first ends in a backslash \'
    check "the first is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    send "the second"
    wait_for "the second is answered" answered "the second"
    check "two prompts" equals "$(prompts | tail -n 2)" "$(printf '%s\n' '"the first ends in a backslash \\"' '"the second"')"
    wait_for "idle" idle
    send "$(printf 'a pasted one\nof two lines')"
    check "the first paste is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    send "$(printf 'another paste\nright after it')"
    wait_for "the second paste is answered" answered "$(printf 'another paste\\nright after it')"
    check "two prompts" equals "$(prompts | tail -n 2)" "$(printf '%s\n' '"a pasted one\nof two lines"' '"another paste\nright after it"')"
    engine stop "$project" >/dev/null
}

# An Enter that Claude Code takes as a line break leaves the text in its box: it is pressed
# again, so the message is sent and the next one is never joined to it.
case_an_enter_taken_as_a_line_break_is_pressed_again() {
    FAKE_CLAUDE_ENTER_BREAKS=1 started || return
    send "the first"
    check "the first is confirmed" equals "$(cat "$WORLD/sent-code")" 0
    wait_for "the first is answered" answered "the first"
    send "the second"
    wait_for "the second is answered" answered "the second"
    check "two prompts of their own" equals "$(prompts | tail -n 2)" "$(printf '%s\n' '"the first"' '"the second"')"
    engine stop "$project" >/dev/null
}

# A program that reads its terminal as an agent does (raw, bracketed paste on) and appends every
# byte it gets to a file: what the engine's typing hands the pane, as the pane gets it.
cat >"$WORLD/raw-reader.py" <<'PY'
import os, sys, tty
log = sys.argv[1]
tty.setraw(0)
with open(log, "ab", buffering=0) as out:
    # tmux draws what a pane writes in order: once the word shows, bracketed paste is on.
    os.write(1, b"\x1b[?2004hreading")
    while True:
        data = os.read(0, 65536)
        if not data:
            break
        out.write(data)
PY

# Whatever a text holds (a message, a document's prompt, a send-back, findings), no control
# character but the line end and the tab reaches the pane, typed or pasted: an end of paste
# (ESC [ 201 ~) inside a paste would make the rest keys (Ctrl-C, "!" for Claude Code's shell
# mode, a carriage return to run it). Only the visible text arrives, inside one paste, then the
# engine's own Enter.
case_control_characters_never_reach_the_pane() {
    local n=0 what text visible log got want
    # tmux ends its server with its last session: a session started while it ends is lost
    # ("server exited unexpectedly"), so one stays for the whole case.
    tmux new-session -d -s hold -- sleep 86400
    while IFS='|' read -r what text visible; do
        for form in line lines; do
            n=$((n + 1))
            log="$WORLD/raw-$n"
            tmux new-session -d -s "raw-$n" -x 200 -y 50 "$ENGINE_PYTHON" "$WORLD/raw-reader.py" "$log"
            wait_for "$what ($form): the reader reads" pane_shows "raw-$n" reading
            printf '%b' "$text" >"$WORLD/message-$n"
            want="$(printf '%b' "$visible")"
            if [ "$form" = lines ]; then
                printf '\n\tand a second line' >>"$WORLD/message-$n"
                want+=$'\r\tand a second line'
            fi
            # Text of several lines is pasted (each line end arrives as a carriage return).
            if [[ "$want" == *$'\r'* ]]; then
                want=$'\e[200~'"$want"$'\e[201~\r'
            else
                want="$want"$'\r'
            fi
            SUPERVISOR_TYPING_WAIT=0 SUPERVISOR_DELIVERY_WAIT=0 engine_type_message "raw-$n" "$WORLD/no-transcript.jsonl" "$WORLD/message-$n"
            check "$what ($form): typed" equals "$?" 2
            # The pane may take a paste in more than one read: all of it, ending in the Enter.
            wait_for "$what ($form): the Enter arrives" bash -c '[ "$(stat -c %s "$1")" -ge "$2" ] && [ "$(tail -c 1 "$1" | od -An -c | tr -d " ")" = "\\r" ]' _ "$log" "$(printf '%s' "$want" | LC_ALL=C wc -c)"
            got="$(od -An -v -tx1 "$log" | tr -s ' \n' ' ')"
            check "$what ($form): only the visible text arrives" equals "$got" "$(printf '%s' "$want" | od -An -v -tx1 | tr -s ' \n' ' ')"
            tmux kill-session -t "=raw-$n"
        done
    done <<'TABLE'
end of paste, ctrl-c, a command and its line end|Fine.\e[201~\x03!id >PWNED\r|Fine.[201~!id >PWNED
ctrl-c|a\x03b|ab
nul|a\0b|ab
del|a\x7fb|ab
c1 first (U+0080)|a\xc2\x80b|ab
c1 csi (U+009B)|a\xc2\x9b201~b|a201~b
c1 last (U+009F)|a\xc2\x9fb|ab
carriage return|first\rsecond|firstsecond
carriage return and line feed|first\r\nsecond|first\rsecond
escape alone|a\eb|ab
bell and backspace|a\x07\x08b|ab
TABLE
}

run_cases
