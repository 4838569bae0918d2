#!/bin/bash
# A chat's main road: start opens Claude Code (the fake) in tmux with its state files, a
# message is typed into the idle session and confirmed, a message while busy is queued and
# handed over by the watchdog's pump, stop takes the instance away.
. "${TEST_LIB:?}"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
project="$WORLD/chat -1"
git init -q "$project"
engine() { bash "$ENGINE_DIR/bin/corvathane.sh" "$@"; }
send() { bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id "$1" --pipeline plain "$project" - - - "$2"; }
name="$(engine_instance_name "$project")"
instance="$SUPERVISOR_STATE_DIR/instances/$name"
session="corvathane-$name"
status_file() { grep -l "\"tmux\":\"$session:" "$HOME"/.claude/sessions/*.json 2>/dev/null | head -n1; }
has_status() { local f; f="$(status_file)"; [ -n "$f" ] && [ "$(jq -r .status "$f")" = "$1" ]; }
worker_is() { [ "$(engine_instance_status "$name")" = "$1" ]; }
gone() { ! tmux has-session -t "=$session" 2>/dev/null && [ ! -d "$instance" ]; }

# A start, a message to the idle worker and the stop.
case_live() {
    # Output through a pipe that must close when the start returns: a detached leftover holding
    # it would keep the read below open.
    printf -- '-be brief\n' >"$WORLD/context.md"
    printf '/x y\n/z\n' >"$WORLD/dirs.txt"
    out="$(SUPERVISOR_CHAT_CONTEXT_FILE="$WORLD/context.md" SUPERVISOR_EXTRA_DIRS_FILE="$WORLD/dirs.txt" \
        SUPERVISOR_CLAUDE_MODEL=opus SUPERVISOR_CLAUDE_EFFORT=none engine start "$project" --no-attach 2>&1)"; code=$?
    check "start exits 0" equals "$code" "0"
    check "Claude Code's command line" equals "$(tr '\0' '\n' <"$instance/worker-command" | tail -n +2)" \
        "$(printf '%s\n' --session-id "$(cat "$instance/claude-session-id")" --model opus --append-system-prompt-file "$instance/chat-context.md" '--add-dir=/x y' --add-dir=/z --permission-mode default "--settings=$instance/claude-settings.json")"
    check "the context Claude Code reads is the chat's, in the instance" cmp -s "$instance/chat-context.md" "$WORLD/context.md"
    check "the worker's settings send its questions to the application" equals \
        "$(jq -r '.hooks.PreToolUse[0] | [.matcher, .hooks[0].command] | join("|")' "$instance/claude-settings.json")" \
        'AskUserQuestion|bash "$CORVATHANE_ENGINE_DIR/bin/ask-user-hook.sh"'

    check "the tmux session is open under its exact name" tmux has-session -t "=$session"
    check "project is the canonical folder" equals "$(cat "$instance/project")" "$(realpath "$project")"
    check "session file" equals "$(cat "$instance/session")" "$session"
    sid="$(cat "$instance/claude-session-id")"
    check "a session id is recorded" test -n "$sid"
    check "a run id is recorded" test -s "$instance/run-id"
    check "started-at and last-activity exist" test -f "$instance/started-at" -a -f "$instance/last-activity"
    check "Claude Code got the session id" grep -qx -- "$sid" <(tr '\0' '\n' <"$instance/worker-command")
    wd="$(cat "$instance/watchdog.pid")"
    wd_start="$(process_start "$wd" watchdog.sh)"
    check "the watchdog runs under its name with the instance" grep -qF "watchdog.sh $name" <(ps -ww -p "$wd" -o command=)
    wait_for "the session status file says idle" has_status idle
    check "the status file's pid is the pane's claude" grep -q claude <(ps -ww -p "$(jq -r .pid "$(status_file)")" -o command=)

    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    id1="6F1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E6F"
    out="$(send "$id1" "-n first \$(rm -rf x) 'q'")"; code=$?
    check "idle: delivered live and confirmed" equals "$code:$(head -n1 <<<"$out")" "0:TIER=live"
    check "the user sees a sentence after the marker" equals "$(tail -n1 <<<"$out")" "Delivered to the live session."
    check "the message reached the transcript as typed" equals \
        "$(jq -r 'select(.type == "user") | .message.content' "$transcript" | head -n1)" "-n first \$(rm -rf x) 'q'"
    wait_for "the answer is folded in the transcript" grep -q '"type":"assistant"' "$transcript"
    wait_for "the end of the turn leaves an outcome" test -f "$instance/outcome.json"
    check "the outcome names the answer" equals "$(jq -r '[.result, .summary] | join("|")' "$instance/outcome.json")" \
        "succeeded_no_change|fake claude answer to: -n first \$(rm -rf x) 'q'"

    engine stop "$project" >/dev/null
    wait_for "stop ends the session and takes the instance away" gone
    watchdog_gone() { ! process_alive "$wd" "$wd_start"; }
    wait_for "the watchdog ends with it" watchdog_gone
    check "the stopped instance is kept under its run" test -n "$(ls "$SUPERVISOR_STATE_DIR"/runs/*/instances/ 2>/dev/null)"
}

# The chat's secret reaches Claude Code in its session's own environment: never through a
# command line other users can read, nor a file beside the instance that any agent can read
# (or plant, to speak for another product's chat).
case_chat_token() {
    local token="s.6f1d2c3b-0a49-4e8f-9d7c-1b2a3c4d5e6f.abc'123" pid session="corvathane-$(basename "$instance")"
    mkdir -p "$instance"
    printf 's.planted' >"$instance/chat-turn"
    ORVANE_CHAT_TURN="$token" engine start "$project" --no-attach >/dev/null 2>&1
    wait_for "the session status file says idle" has_status idle
    check "no file beside the instance holds it" test ! -e "$instance/chat-turn"
    no_file_holds() { ! grep -rqF "$token" "$SUPERVISOR_STATE_DIR"; }
    check "no file of the state folder holds it" no_file_holds
    pid="$(jq -r .pid "$(status_file)")"
    check "Claude Code has the token" grep -qxF "ORVANE_CHAT_TURN=$token" <(tr '\0' '\n' <"/proc/$pid/environ")
    check "the session keeps it for a pane started again" equals \
        "$(tmux show-environment -t "=$session" ORVANE_CHAT_TURN)" "ORVANE_CHAT_TURN=$token"
    not_global() { ! tmux show-environment -g 2>/dev/null | grep -qF "$token"; }
    check "the tmux server's own environment does not" not_global
    no_command_line_holds() { ! grep -qF "$token" "$instance/worker-command"; }
    check "no command line holds it" no_command_line_holds
    # A message never hands a live session another secret, and leaves none on disk.
    ORVANE_CHAT_TURN="s.renewed" send - "hello again" >/dev/null
    check "a message writes no token beside the instance" test ! -e "$instance/chat-turn"
    check "the session keeps the one it was started with" equals \
        "$(tmux show-environment -t "=$session" ORVANE_CHAT_TURN)" "ORVANE_CHAT_TURN=$token"
    engine stop "$project" >/dev/null
    wait_for "stop ends the session" gone
    engine start "$project" --no-attach >/dev/null 2>&1
    wait_for "the tokenless session status file says idle" has_status idle
    pid="$(jq -r .pid "$(status_file)")"
    no_token() { ! grep -qE "^ORVANE_CHAT_TURN=.+" <(tr '\0' '\n' <"/proc/$pid/environ"); }
    check "a start without a token hands none" no_token
    check "a start without a token leaves no file" test ! -e "$instance/chat-turn"
    engine stop "$project" >/dev/null
    wait_for "stop ends the session again" gone
}

# Long messages go in as a paste, which Claude Code writes to the transcript inside its
# wrapper: they are still confirmed.
case_pasted() {
    engine start "$project" --no-attach >/dev/null 2>&1
    local what text out code
    while IFS='|' read -r what text; do
        printf -v text '%b' "$text"
        out="$(send - "$text")"; code=$?
        check "$what: delivered live and confirmed" equals "$code:$(head -n1 <<<"$out")" "0:TIER=live"
        wait_for "$what: answered" has_status idle
    done <<CASES
four lines|line 1\nline 2\nline 3\nline 4
one line of 2500 characters|$(printf '%2500s' "" | tr ' ' x)
six lines with blank ones after|a\nb\nc\nd\ne\nf\n\n\n
CASES
    local transcript
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$(cat "$instance/claude-session-id").jsonl"
    check "each was wrapped in the transcript" equals "$(grep -c 'pasted_content id' "$transcript")" "3"
    engine stop "$project" >/dev/null
}

# Claude Code keeps <config>/sessions/<pid>.json itself: the watchdog's status goes into it
# without taking Claude Code's own fields out, and the file is not removed while Claude Code
# still runs.
case_own_status_file() {
    engine start "$project" --no-attach >/dev/null 2>&1
    wait_for "the session status file says idle" has_status idle
    send - "work" >/dev/null
    wait_for "the turn ends" test -f "$instance/outcome.json"
    check "Claude Code's own fields stay" equals \
        "$(jq -r '[.kind, .cwd, (.startedAt | type), .sessionId] | join(" ")' "$(status_file)")" \
        "interactive $(realpath "$project") number $(cat "$instance/claude-session-id")"
    local file wd
    file="$(status_file)"
    wd="$(cat "$instance/watchdog.pid")"
    wd_start="$(process_start "$wd" watchdog.sh)"
    kill "$wd"
    watchdog_gone() { ! process_alive "$wd" "$wd_start"; }
    wait_for "the watchdog ends" watchdog_gone
    check "the file stays while Claude Code runs" test -f "$file"
    engine stop "$project" >/dev/null
    wait_for "and goes with Claude Code" test ! -e "$file"
}

# Busy: the fake holds its answer while the hold file exists. A message to the busy worker is
# queued and handed over by the pump; messages still queued when the session ends are stuck.
case_busy() {
    : >"$WORLD/hold"
    export FAKE_CLAUDE_HOLD="$WORLD/hold"
    out="$(engine start "$project" --no-attach 2>&1)"; code=$?
    check "a start with the worker held exits 0" equals "$code" "0"
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    send - "keep busy" >/dev/null
    wait_for "the held prompt makes the worker busy" has_status busy
    long="$(printf 'line one\n%.0s' {1..300})"
    id2="0E1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E70"
    printf '%s' "--$long" >"$WORLD/long"
    out="$(SUPERVISOR_MESSAGE_FILE="$WORLD/long" send "$id2" "")"; code=$?
    check "busy: queued with exit 2" equals "$code:$(head -n1 <<<"$out")" "2:TIER=queued"
    check "the queued file names the message" equals "$(jq -r .message_id "$instance"/pending/*.json)" "$id2"
    rm -f "$WORLD/hold"
    pumped() { [ -z "$(ls "$instance/pending" 2>/dev/null)" ] && [ "$(engine_prompt_count "$transcript" "$WORLD/long")" = 1 ]; }
    wait_for "the pump hands the queued message over once idle, whole" pumped
    check "nothing is stuck" test ! -e "$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered-stuck.jsonl"

    out="$(bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id - --pipeline plain "$project" - - other-run "x")"; code=$?
    check "another run: conflict" equals "$code:$(head -n1 <<<"$out")" "4:TIER=conflict"

    # Messages still queued when the session ends are recorded as stuck, their text kept.
    : >"$WORLD/hold"
    send - "busy again" >/dev/null
    wait_for "the worker is busy again" has_status busy
    id3="1E1D2C3B-0A49-4E8F-9D7C-1B2A3C4D5E71"
    out="$(send "$id3" "third")"; code=$?
    check "queued behind the busy worker" equals "$code" "2"
    engine stop --all >/dev/null
    wait_for "stop --all ends every session" gone
    stuck="$SUPERVISOR_STATE_DIR/undelivered/$name/undelivered-stuck.jsonl"
    check "the queued message is in the stuck file" equals "$(jq -r .id "$stuck" 2>/dev/null)" "$id3"
    check "its text is kept beside it" equals "$(jq -r .text "$SUPERVISOR_STATE_DIR/undelivered/$name"/held/*.json)" "third"
    out="$(send - "after stop")"; code=$?
    check "no session: none with exit 3" equals "$code:$(head -n1 <<<"$out")" "3:TIER=none"
}

# The end of a turn: the status file says idle before the outcome says the turn ended, so
# whoever reads the outcome never finds the worker still busy.
case_turn_end() {
    : >"$WORLD/hold"
    export FAKE_CLAUDE_HOLD="$WORLD/hold"
    engine start "$project" --no-attach >/dev/null 2>&1
    send - "a held turn" >/dev/null
    wait_for "the held turn makes the worker busy" has_status busy
    rm -f "$WORLD/hold"
    wait_for "the end of the turn leaves an outcome" test -f "$instance/outcome.json"
    check "the status says idle once the outcome is there" has_status idle
    check "the status file was written before the outcome" test ! "$(status_file)" -nt "$instance/outcome.json"
    engine stop "$project" >/dev/null
    wait_for "stop takes the instance away" gone
}

# A turn the watchdog sees ending only after a message went in (the watchdog held up here, the
# message lost on its way into the transcript) is an old turn's: no outcome is left for the
# new message. The next turn that ends has its outcome again.
case_an_old_turn_leaves_no_outcome_for_a_new_message() {
    : >"$WORLD/hold"
    FAKE_CLAUDE_HOLD="$WORLD/hold" FAKE_CLAUDE_LOSE="$WORLD/lose" engine start "$project" --no-attach >/dev/null 2>&1
    local wd transcript
    wd="$(cat "$instance/watchdog.pid")"
    send - "a held turn" >/dev/null
    wait_for "the worker is busy" worker_is busy
    kill -STOP "$wd"
    rm -f "$WORLD/hold"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$(cat "$instance/claude-session-id").jsonl"
    wait_for "the held turn ends" grep -qF '"fake claude answer to: a held turn"' "$transcript"
    wait_for "the worker is idle" worker_is idle
    : >"$WORLD/lose"
    out="$(SUPERVISOR_DELIVERY_WAIT=1 send - "lost on its way")"; code=$?
    check "the message is typed, not seen" equals "$code:$(head -n1 <<<"$out")" "2:TIER=live"
    kill -CONT "$wd"
    judged() { [ -f "$instance/outcome.json" ] || grep -q "older than the last delivery" "$instance/watchdog.log"; }
    wait_for "the watchdog looks at the turn's end" judged
    check "it leaves no outcome" test ! -e "$instance/outcome.json"
    rm -f "$WORLD/lose"
    send - "the next one" >/dev/null
    wait_for "the next turn's end leaves its outcome" test -f "$instance/outcome.json"
    check "naming its answer" equals "$(jq -r .summary "$instance/outcome.json")" "fake claude answer to: the next one"
    engine stop "$project" >/dev/null
}

# The outcome does not wait for the delivery lock: while another holds it (a withdrawal reading
# the queue), a turn that ends still gets its outcome.
case_a_turns_outcome_does_not_wait_for_the_lock() {
    : >"$WORLD/hold"
    FAKE_CLAUDE_HOLD="$WORLD/hold" engine start "$project" --no-attach >/dev/null 2>&1
    send - "a held turn" >/dev/null
    wait_for "the worker is busy" worker_is busy
    exec 8>>"$instance/delivery.lock"
    flock 8
    rm -f "$WORLD/hold"
    wait_for "the turn's end leaves an outcome while the lock is held" test -f "$instance/outcome.json"
    exec 8>&-
    check "naming its answer" equals "$(jq -r .summary "$instance/outcome.json" 2>/dev/null)" "fake claude answer to: a held turn"
    engine stop "$project" >/dev/null
}

# A conversation resumed after its session ended; interrupting it; reviving its watchdog.
case_resume() {
    : >"$WORLD/hold"
    export FAKE_CLAUDE_HOLD="$WORLD/hold"
    engine start "$project" --no-attach >/dev/null 2>&1
    sid="$(cat "$instance/claude-session-id")"
    transcript="$HOME/.claude/projects/$(engine_transcript_slug "$(realpath "$project")")/$sid.jsonl"
    # The conversation ends on a prompt that was never answered.
    send - "before the pause" >/dev/null
    wait_for "the first session is busy" has_status busy
    engine stop "$project" >/dev/null
    wait_for "the first session stops" gone
    rm -f "$WORLD/hold"
    resume() { SUPERVISOR_ENABLE_RESUME=1 bash "$ENGINE_DIR/bin/worker-send.sh" --mode conversation --message-id - --pipeline plain "$project" "$1" - - "$2"; }
    out="$(resume "$sid" "-after a pause")"; code=$?
    check "a given conversation is resumed and takes the message" equals "$code:$(head -n1 <<<"$out")" "0:TIER=resumed"
    check "in the same transcript" equals "$(jq -r 'select(.type == "user") | .message.content' "$transcript" | tail -n1)" "-after a pause"
    check "the resumed instance is registered with that conversation" equals "$(cat "$instance/claude-session-id")" "$sid"
    check "with Claude Code resuming it" grep -qx -- "--resume" <(tr '\0' '\n' <"$instance/worker-command")

    # Interrupting: Escape ends the answer, the session stays.
    interrupt() { bash "$ENGINE_DIR/bin/worker-interrupt.sh" "$project" "$1"; }
    : >"$WORLD/hold"
    send - "a long task" >/dev/null
    wait_for "busy with a long task" has_status busy
    interrupt other-run >/dev/null; code=$?
    check "another run's interrupt is refused" equals "$code" "4"
    interrupt - >/dev/null; code=$?
    check "interrupt exits 0" equals "$code" "0"
    wait_for "the worker is idle after the interruption" has_status idle
    check "the session stays" tmux has-session -t "=$session"
    rm -f "$WORLD/hold"

    # Revival: a watchdog that died (an engine update ends them) comes back; so does Claude Code.
    wd="$(cat "$instance/watchdog.pid")"
    wd_start="$(process_start "$wd" watchdog.sh)"
    kill "$wd"
    wd_dead() { ! process_alive "$wd" "$wd_start"; }
    wait_for "the watchdog is gone" wd_dead
    engine revive "$project" >/dev/null; code=$?
    check "revive exits 0" equals "$code" "0"
    check "the watchdog runs again" grep -qF "watchdog.sh $name" <(ps -ww -p "$(cat "$instance/watchdog.pid")" -o command=)
    kill "$(cat "$instance/watchdog.pid")"
    wait_for "the watchdog is gone again" wd_dead
    tmux kill-session -t "=$session"
    engine revive "$project" >/dev/null; code=$?
    check "revive with the session gone resumes Claude Code" equals "$code:$(tmux has-session -t "=$session" && echo open)" "0:open"
    : >"$instance/done"
    engine revive "$project" >/dev/null; code=$?
    check "a finished instance is not revived: 4" equals "$code" "4"
    rm -f "$instance/done"

    engine stop "$project" >/dev/null
    wait_for "the resumed session stops" gone
    interrupt - >/dev/null; code=$?
    check "no session: nothing to interrupt, 2" equals "$code" "2"
    out="$(resume "99999999-2222-4333-8444-555555555555" "x")"; code=$?
    check "a conversation whose transcript is gone: refused, none" equals \
        "$code:$(grep -cx 'resume-refused=transcript' <<<"$out"):$(grep -cx 'TIER=none' <<<"$out")" "3:1:1"
}

# A chat context over 128 KiB, more than one argument may hold: Claude Code still starts, and
# the context it is given is the whole of it. A start without a context leaves none from before.
case_long_context() {
    head -c 300000 /dev/zero | tr '\0' 'c' >"$WORLD/context.md"
    printf '\nthe end of the context\n' >>"$WORLD/context.md"
    out="$(SUPERVISOR_CHAT_CONTEXT_FILE="$WORLD/context.md" engine start "$project" --no-attach 2>&1)"; code=$?
    check "the start with a long context exits 0" equals "$code" "0"
    wait_for "Claude Code runs and is idle" has_status idle
    check "it is given the whole context" cmp -s "$(tr '\0' '\n' <"$instance/worker-command" | grep -A1 -x -- --append-system-prompt-file | tail -n1)" "$WORLD/context.md"
    engine stop "$project" >/dev/null
    wait_for "stop takes the instance away" gone
    engine start "$project" --no-attach >/dev/null 2>&1
    check "a start without a context gives Claude Code none" equals \
        "$(tr '\0' '\n' <"$instance/worker-command" | grep -c -x -- --append-system-prompt-file)$(test -e "$instance/chat-context.md" && echo ' copy left')" "0"
    engine stop "$project" >/dev/null
    wait_for "the second start stops" gone
}

# Under a loose umask the engine's own folders and files are private, while Claude Code works
# with the caller's umask.
case_private_files() {
    # As the application calls it: with its own umask, and nothing the engine set before.
    unset CORVATHANE_USER_UMASK
    umask 0002
    printf 'ctx\n' >"$WORLD/context.md"
    SUPERVISOR_CHAT_CONTEXT_FILE="$WORLD/context.md" engine start "$project" --no-attach >/dev/null 2>&1
    wait_for "the worker is idle" has_status idle
    check "the instance folder is the user's alone" equals "$(stat -c %a "$instance")" "700"
    check "so are its files" equals "$(find "$instance" -maxdepth 1 -type f -perm /077 | wc -l)" "0"
    check "and the state folder's other folders" equals "$(find "$SUPERVISOR_STATE_DIR" -mindepth 1 -type d -perm /077 | wc -l)" "0"
    pid="$(jq -r .pid "$(status_file)")"
    check "Claude Code has the caller's umask" equals "$(sed -n 's/^Umask:[[:space:]]*//p' "/proc/$pid/status")" "0002"
    engine stop "$project" >/dev/null
    wait_for "stop takes the instance away" gone
}

# tmux answers "server exited unexpectedly" to a client that reaches a server whose last session
# just closed: the start opens its session once the server has gone, and fails on any other
# refusal at once.
case_tmux_going() {
    local real
    real="$(command -v tmux)"
    cat >"$FAKE_BIN/tmux" <<FAKE
#!/bin/bash
# A session is opened with its command on standard input: "start-server ; source-file -".
if [ "\$1" = new-session ] || [ "\$3" = source-file ]; then
    n=\$(cat "$WORLD/tmux-opens" 2>/dev/null || echo 0); echo \$((n + 1)) >"$WORLD/tmux-opens"
    if [ -e "$WORLD/tmux-refuse" ]; then echo "duplicate session: nope" >&2; exit 1; fi
    if [ "\$n" -lt 2 ]; then echo "server exited unexpectedly" >&2; exit 1; fi
fi
exec "$real" "\$@"
FAKE
    chmod +x "$FAKE_BIN/tmux"
    engine start "$project" --no-attach >/dev/null 2>&1; code=$?
    check "the start goes on once the server has gone" equals "$code:$(cat "$WORLD/tmux-opens")" "0:3"
    check "the session is open" tmux has-session -t "=$session"
    check "what tmux said is in the instance's log" grep -q "server exited unexpectedly" "$instance/engine.log"
    engine stop "$project" >/dev/null
    wait_for "stop takes the instance away" gone
    rm -f "$WORLD/tmux-opens"; : >"$WORLD/tmux-refuse"
    engine start "$project" --no-attach >/dev/null 2>&1; code=$?
    check "another refusal is not tried again" equals "$code:$(cat "$WORLD/tmux-opens")" "1:1"
    rm -f "$FAKE_BIN/tmux"
}

run_cases
