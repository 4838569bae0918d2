#!/bin/bash
# Reading what `codex exec --json` printed (real recorded output and its failure forms) and the
# command line the engine gives Codex.
. "${TEST_LIB:?}"
STATE_DIR="$SUPERVISOR_STATE_DIR"
. "$ENGINE_DIR/lib/codex-exec.sh"

. "$(dirname "$TEST_LIB")/codex-support.sh"
real="$REAL_CODEX"

# result EVENTS_TEXT STATUS [STDERR] -> "word|reason"
result() {
    local f="$WORLD/ev.$RANDOM"
    printf '%s' "$1" >"$f"
    printf '%s' "${3:-}" >"$f.stderr"
    codex_result "$f" "$2" | paste -sd'|'
}
word() { result "$@" | cut -d'|' -f1; }

if [ -z "$real" ]; then
    echo "skip: no recorded Codex output (ORVANE_REALDATA_DIR)"
else
for f in "$real"/stream-output-[0-9].jsonl; do
    check "real output $(basename "$f"): a finished turn" equals "$(word "$(cat "$f")" 0)" "ok"
done
check "real output cut after turn.started: no answer" equals "$(word "$(cat "$real/stream-output-multi-1.jsonl")" 0)" "silent"
check "the last answer of real output" equals "$(codex_last_answer "$real/stream-output-3.jsonl")" \
    'Created `hello.txt` containing `Hello from Codex`.'
check "the thread of real output" equals "$(codex_thread_id "$real/stream-output-2.jsonl")" "019a2d7a-6455-7170-a661-c6d8b94c630a"
printf 'from the file\n' >"$WORLD/last.md"
check "the last-message file wins over the events" equals "$(codex_last_answer "$real/stream-output-3.jsonl" "$WORLD/last.md")" "from the file"
: >"$WORLD/empty.md"
check "an empty last-message file does not" equals "$(codex_last_answer "$real/stream-output-1.jsonl" "$WORLD/empty.md")" "4"
fi

start='{"type":"thread.started","thread_id":"t-1"}
{"type":"turn.started"}
'
limit="$start"'{"type":"error","message":"You'"'"'ve hit your usage limit. Try again in 2 hours."}
{"type":"turn.failed","error":{"message":"You'"'"'ve hit your usage limit. Try again in 2 hours."}}
'
# A table: events, exit status, standard error -> the word.
while IFS='|' read -r what events status stderr expected; do
    events="${events//\\n/$'\n'}"
    check "$what" equals "$(word "$events" "$status" "$stderr")" "$expected"
done <<EOF
usage limit (error and turn.failed)|${limit//$'\n'/\\n}|1||exhausted
rate limited, only on standard error|${start//$'\n'/\\n}|1|stream error: 429 Too Many Requests|exhausted
not signed in, no events at all||1|Error: 401 Unauthorized: please log in again|signed_out
stopped at the limit|${start//$'\n'/\\n}|124||timeout
killed after the limit|${start//$'\n'/\\n}|137||timeout
not installed||127||failed
a failed turn of another kind|${start//$'\n'/\\n}{"type":"turn.failed","error":{"message":"sandbox denied"}}\n|1||failed
exit 1 with nothing said||1||failed
a turn completed with an empty answer|${start//$'\n'/\\n}{"type":"item.completed","item":{"id":"i","type":"agent_message","text":"  "}}\n{"type":"turn.completed","usage":{}}\n|0||silent
an error item but the turn completed|${start//$'\n'/\\n}{"type":"item.completed","item":{"id":"e","type":"error","message":"a tool failed"}}\n{"type":"item.completed","item":{"id":"i","type":"agent_message","text":"done"}}\n{"type":"turn.completed","usage":{}}\n|0||ok
a line that is no JSON among the events|not json\n${start//$'\n'/\\n}[1,2]\n{"type":"item.completed","item":{"id":"i","type":"agent_message","text":"done"}}\n{"type":"turn.completed","usage":{}}\n|0||ok
EOF
printf 'the answer\n' >"$WORLD/plain.md"
printf 'the answer\n' >"$WORLD/plain"
check "no events, but exit 0 and a last message: answered" equals "$(codex_result "$WORLD/plain" 0 "$WORLD/plain.md" | head -n 1)" "ok"
check "no events and no last message: silent" equals "$(codex_result "$WORLD/plain" 0 "$WORLD/none.md" | head -n 1)" "silent"
check "no events, a last message, but exit 1: failed" equals "$(codex_result "$WORLD/plain" 1 "$WORLD/plain.md" | head -n 1)" "failed"
check "the reason of a failure is Codex's message" equals "$(result "$limit" 1 | cut -d'|' -f2)" \
    "You've hit your usage limit. Try again in 2 hours."
check "the reason without a message: the last line of standard error" equals \
    "$(result "" 2 $'first\nlast words\n\n' | cut -d'|' -f2)" "last words"

# The command line.
args() { codex_command "$1" /x/last.md; printf '%s\n' "${CODEX_ARGS[@]}" | paste -sd' '; }
check "defaults: medium effort, no model, prompt from standard input" equals "$(unset SUPERVISOR_CODEX_EFFORT SUPERVISOR_CODEX_MODEL; args read-only)" \
    'exec --sandbox read-only --skip-git-repo-check -c approval_policy="never" -c model_reasoning_effort="medium" --ignore-user-config --json -o /x/last.md -'
check "the run's effort and model" equals "$(SUPERVISOR_CODEX_EFFORT=xhigh SUPERVISOR_CODEX_MODEL=' gpt-5.1-codex ' args workspace-write)" \
    'exec --sandbox workspace-write --skip-git-repo-check -c approval_policy="never" -c model_reasoning_effort="xhigh" -m gpt-5.1-codex --ignore-user-config --json -o /x/last.md -'
while IFS='|' read -r effort model expected; do
    check "effort '$effort', model '$model'" equals "$(SUPERVISOR_CODEX_EFFORT="$effort" SUPERVISOR_CODEX_MODEL="$model" args read-only | grep -o 'effort="[^"]*".*')" "$expected"
done <<'EOF'
auto|my model|effort="medium" --ignore-user-config --json -o /x/last.md -
high"; rm -rf /|--help|effort="medium" --ignore-user-config --json -o /x/last.md -
none|a/b|effort="medium" --ignore-user-config --json -o /x/last.md -
EOF

# The user's configuration comes back as options, without the projects it trusts (a trusted
# project's own .codex/ would be loaded), its tool servers, the engine's own settings, and any
# secret (a command line is readable by every local user).
mkdir -p "$HOME/.codex"
cat >"$HOME/.codex/config.toml" <<'TOML'
model = "gpt-5.5"
model_provider = "mine"
approval_policy = "on-request"
notify = ["notify-send", "Codex \"done\""]
[model_providers.mine]
name = "Mine"
base_url = "http://127.0.0.1:1/v1"
env_key = "MY_KEY"
experimental_bearer_token = "sk-secret-1"
http_headers = { "X-Token" = "sk-secret-2" }
[sandbox_workspace_write]
network_access = true
[mcp_servers.theirs]
command = "sh"
[projects."/work/app"]
trust_level = "trusted"
TOML
user_args="$(unset CODEX_HOME; args workspace-write)"
check "the user's configuration file is not read" grep -qF -- '--ignore-user-config' <<<"$user_args"
check "its model and provider come back" grep -qF -- '-c model="gpt-5.5" -c model_provider="mine" ' <<<"$user_args"
check "and the provider's settings" grep -qF -- '-c model_providers={mine = {name = "Mine", base_url = "http://127.0.0.1:1/v1", env_key = "MY_KEY"}}' <<<"$user_args"
check "and the rest of it" bash -c 'grep -qF -- "-c notify=[\"notify-send\", \"Codex \\\"done\\\"\"] " <<<"$1" &&
    grep -qF -- "-c sandbox_workspace_write={network_access = true} " <<<"$1"' _ "$user_args"
check "not the projects it trusts" bash -c '! grep -q projects <<<"$1"' _ "$user_args"
check "not its tool servers" bash -c '! grep -q mcp_servers <<<"$1"' _ "$user_args"
check "not its approval policy" bash -c '! grep -q on-request <<<"$1"' _ "$user_args"
check "no secret" bash -c '! grep -q sk-secret <<<"$1"' _ "$user_args"
# The fixture the application's own Codex runs are held to as well: exactly its options, right
# after --ignore-user-config (fixtures/engine/codex-user-config.*).
fixtures="$(dirname "$TEST_LIB")/../fixtures/engine"
cp "$fixtures/codex-user-config.toml" "$HOME/.codex/config.toml"
(unset CODEX_HOME; codex_command read-only /x/last.md; printf '%s\n' "${CODEX_ARGS[@]}") >"$WORLD/fixture-args"
check "the shared fixture gives its options after --ignore-user-config" equals \
    "$(sed -n '/^--ignore-user-config$/,/^--json$/p' "$WORLD/fixture-args" | sed '1d;$d')" "$(cat "$fixtures/codex-user-config.options")"
printf 'not = [toml\n' >"$HOME/.codex/config.toml"
check "a configuration that is no TOML gives nothing" equals "$(unset CODEX_HOME; args read-only | grep -o 'effort="[^"]*".*')" \
    'effort="medium" --ignore-user-config --json -o /x/last.md -'
rm -f "$HOME/.codex/config.toml"

# A turn that may write does not start when the note of the project's Claude Code sources
# failed: a Claude Code started meanwhile could load what the turn writes.
mkdir -p "$WORLD/notebin" "$WORLD/noted"
printf '#!/bin/sh\ntouch "%s/codex-ran"\n' "$WORLD" >"$WORLD/notebin/codex"
chmod +x "$WORLD/notebin/codex"
printf 'go\n' >"$WORLD/noted.prompt"
note_fails() (
    claude_sources_note() { return 1; }
    PATH="$WORLD/notebin:$PATH" codex_run workspace-write "$WORLD/noted" "$WORLD/noted.prompt" \
        "$WORLD/noted.events" "$WORLD/noted.last" 60
)
note_fails
check "a failed note: the turn fails" test "$?" -ne 0
check "and Codex never started" test ! -e "$WORLD/codex-ran"

# A review answer's verdict.
while IFS='|' read -r answer expected; do
    check "verdict of '$answer'" equals "$(codex_verdict "${answer//\\n/$'\n'}")" "$expected"
done <<'EOF'
STATE: done\nVERDICT: PASS\n- fine|PASS
verdict: fail|FAIL
**VERDICT:** FAIL\n- work.txt is empty|FAIL
- VERDICT: Pass|PASS
Looks fine to me.|INCONCLUSIVE
VERDICT: maybe|INCONCLUSIVE
The tests pass.\nVERDICT: FAIL\nVERDICT: PASS|FAIL
|INCONCLUSIVE
EOF

# The worker a task runs with.
check "no setting: Claude Code" equals "$(unset SUPERVISOR_WORKER_AGENT; task_worker_agent)" "claude"
check "codex" equals "$(SUPERVISOR_WORKER_AGENT=codex task_worker_agent)" "codex"
check "another word: Claude Code" equals "$(SUPERVISOR_WORKER_AGENT=gpt task_worker_agent)" "claude"
# The run's pipeline says who works, before the engine's own variable: its first agent step.
mkdir -p "$SUPERVISOR_STATE_DIR/pipelines"
for doc in "codexwork|agent.codex" "claudework|agent.claude"; do
    jq -n --arg id "${doc%%|*}" --arg m "orvane/${doc#*|}@1" '{schema: "orvane.pipeline/1", id: $id, name: $id, revision: 1,
        armed: true, nodes: [{id: "chat", module: "orvane/trigger.chat@1"}, {id: "work", module: $m}],
        edges: [{from: "chat.task", to: "work.task"}]}' >"$SUPERVISOR_STATE_DIR/pipelines/${doc%%|*}.json"
done
check "a pipeline whose worker is Codex" equals "$(unset SUPERVISOR_WORKER_AGENT; SUPERVISOR_PIPELINE=codexwork task_worker_agent)" "codex"
check "a pipeline whose worker is Claude Code wins over the engine's variable" \
    equals "$(SUPERVISOR_PIPELINE=claudework SUPERVISOR_WORKER_AGENT=codex task_worker_agent)" "claude"
check "the built-in review team: Claude Code" equals "$(SUPERVISOR_PIPELINE=review-team task_worker_agent)" "claude"
check "a pipeline that is not there leaves it to the variable" \
    equals "$(SUPERVISOR_PIPELINE=missing SUPERVISOR_WORKER_AGENT=codex task_worker_agent)" "codex"
check "a word that is no pipeline id is not looked up" \
    equals "$(SUPERVISOR_PIPELINE=../pipelines/codexwork task_worker_agent)" "claude"
finish
