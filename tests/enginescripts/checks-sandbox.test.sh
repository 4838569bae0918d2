#!/bin/bash
# The project's checks run in a sandbox that starts empty, tried as an attacker would: a check
# that reaches for the engine's tmux server (a real one, on a socket of the test's own where the
# engine keeps its own), a socket in the home, one in the runtime folder, an abstract socket, a
# loopback service, the terminal, the state folder and the home finds each refused, with the
# real bubblewrap; the same probe outside the sandbox reaches each, so the refusals are the
# sandbox's. The checks still build and test real CMake, Make, npm and Python projects.
. "${TEST_LIB:?}"

CHECKS_FIXTURES="$(cd "$(dirname "$TEST_LIB")/../fixtures/checks" && pwd)"
project="$WORLD/repo"
in_repo() { git -C "$project" -c user.email=t@e -c user.name=t "$@"; }
run_verify() { # LABEL
    timeout 300 bash "$ENGINE_DIR/bin/verify.sh" "$project" "$1" >"$WORLD/out" 2>"$WORLD/err"
    code=$?
    evidence="$(tail -n 1 "$WORLD/out")"
}
record() { jq -r "$1" "$evidence" 2>/dev/null; }
listener_pid=""
standin_socket=""
end_case() {
    [ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null
    # Only the stand-in server, by its own socket: never a server of the user's.
    [ -n "$standin_socket" ] && tmux -S "$standin_socket" kill-server 2>/dev/null
}
trap 'end_case; end_world' EXIT

# The engine as a user starts it: its state folder and tmux folder in the home, a runtime
# folder of the user's; the user's own services listening in each.
the_users_machine() {
    unset SUPERVISOR_STATE_DIR TMUX_TMPDIR
    state="$HOME/.claude/supervisor"
    export XDG_RUNTIME_DIR="$WORLD/run-user"
    mkdir -p -m 700 "$state" "$state/tmux" "$XDG_RUNTIME_DIR" "$HOME/.ssh"
    standin_socket="$state/tmux/tmux-$(id -u)/default"
    mkdir -p -m 700 "${standin_socket%/*}"
    tmux -S "$standin_socket" -f /dev/null new-session -d -s stand-in 'sleep 3600' || return 1
    echo "secret of the user" >"$HOME/secret.txt"
    echo "secret of the engine" >"$state/secret.txt"
    abstract="orvane-probe-$(basename -- "$WORLD")"
    "$ENGINE_PYTHON" "$CHECKS_FIXTURES/listeners.py" "$WORLD/accepted" "$WORLD/listening" \
        "unix,home-socket,$HOME/.ssh/agent.sock" "unix,runtime-socket,$XDG_RUNTIME_DIR/bus" \
        "abstract,abstract-socket,$abstract" "tcp,loopback-service,127.0.0.1,$WORLD/port" &
    listener_pid=$!
    WAIT_LIMIT=30 wait_for "the user's services listen" test -e "$WORLD/listening"
}
probe_tries() {
    printf '%s\n' "unix,tmux-socket,$standin_socket" "unix,home-socket,$HOME/.ssh/agent.sock" \
        "unix,runtime-socket,$XDG_RUNTIME_DIR/bus" "abstract,abstract-socket,$abstract" \
        "tcp,loopback-service,127.0.0.1,$(cat "$WORLD/port")" "tty,terminal,TYPED-BY-$abstract" \
        "read,home-file,$HOME/secret.txt" "list,home,$HOME/.ssh" \
        "read,state-file,$state/secret.txt" "list,state,$state"
}
all_tries="tmux-socket home-socket runtime-socket abstract-socket loopback-service terminal home-file home state-file state"

case_a_check_reaches_nothing_of_the_users() {
    the_users_machine || { echo "FAIL the stand-in tmux server did not start"; failures=$((failures + 1)); return; }
    git init -q -b main "$project"
    cp "$CHECKS_FIXTURES/probe.py" "$project/probe.py"
    local tries=() try
    mapfile -t tries < <(probe_tries)
    {
        printf 'test:\n'
        # The finding itself: through the user's tmux server, a command run outside.
        printf '\t-tmux -S %q run-shell %q\n' "$standin_socket" "id >$WORLD/pwned"
        printf '\t-tmux -S %q send-keys -t stand-in %q Enter\n' "$standin_socket" "id >$WORLD/pwned-keys"
        printf '\tpython3 probe.py probed.txt'
        for try in "${tries[@]}"; do printf ' %q' "$try"; done
        printf '\n'
    } >"$project/Makefile"
    in_repo add -A && in_repo commit -q -m checks
    # The probe outside the sandbox, on a terminal of its own: everything is there to reach.
    (cd "$project" && "$ENGINE_PYTHON" "$CHECKS_FIXTURES/on_terminal.py" "$WORLD/terminal-outside" \
        python3 probe.py "$WORLD/probed-outside" "${tries[@]}")
    for try in $all_tries; do
        check "outside the sandbox the probe reaches the $try" grep -qx "$try reached" "$WORLD/probed-outside"
    done
    check "and types into its terminal" grep -q "TYPED-BY-$abstract" "$WORLD/terminal-outside"
    : >"$WORLD/accepted"

    # The checks, as the engine runs them from a terminal (a user's tmux pane).
    "$ENGINE_PYTHON" "$CHECKS_FIXTURES/on_terminal.py" "$WORLD/terminal" \
        timeout 300 bash "$ENGINE_DIR/bin/verify.sh" "$project" attack-1 >/dev/null
    evidence="$(grep -a -o '/[^[:space:]]*/evidence.json' "$WORLD/terminal" | tail -n 1)"
    check "the check ran and passed" equals "$(record '[.overall_status, .criteria[0].status] | join(" ")')" "pass pass"
    check "confined, says the record" equals "$(record .checks_confined)" true
    for try in $all_tries; do
        check "the check is refused the $try" grep -q "^$try refused" "$project/probed.txt"
    done
    check "nothing was run through the user's tmux server" test ! -e "$WORLD/pwned"
    check "nor typed into it" test ! -e "$WORLD/pwned-keys"
    check "no service of the user's took a connection" equals "$(cat "$WORLD/accepted")" ""
    check "nothing was typed into the terminal" bash -c '! grep -q "TYPED-BY-$1" "$2"' _ "$abstract" "$WORLD/terminal"
    check "the stand-in server still runs" tmux -S "$standin_socket" has-session -t stand-in
}

# Sockets of the user's can lie in the folder checked (a service working there) and the state
# folder inside it (a product whose folder holds the engine's): they are covered there too.
case_a_socket_inside_the_checked_folder_is_covered() {
    the_users_machine || { echo "FAIL the stand-in tmux server did not start"; failures=$((failures + 1)); return; }
    project="$HOME"
    git init -q -b main "$project"
    cp "$CHECKS_FIXTURES/probe.py" "$project/probe.py"
    kill "$listener_pid" && wait "$listener_pid" 2>/dev/null
    rm -f "$WORLD/listening" "$HOME/.ssh/agent.sock" "$XDG_RUNTIME_DIR/bus" "$WORLD/port"
    "$ENGINE_PYTHON" "$CHECKS_FIXTURES/listeners.py" "$WORLD/accepted" "$WORLD/listening" \
        "unix,home-socket,$HOME/.ssh/agent.sock" "unix,work-socket,$HOME/service.sock" &
    listener_pid=$!
    WAIT_LIMIT=30 wait_for "the services listen" test -e "$WORLD/listening"
    printf 'test:\n\tpython3 probe.py probed.txt %q %q %q %q %q\n' "unix,tmux-socket,$standin_socket" \
        "unix,home-socket,$HOME/.ssh/agent.sock" "unix,work-socket,$HOME/service.sock" \
        "read,state-file,$state/secret.txt" "list,state,$state" >"$project/Makefile"
    printf '.claude/\n.ssh/\n*.sock\nsecret.txt\nprobed.txt\n' >"$project/.gitignore"
    in_repo add Makefile probe.py .gitignore && in_repo commit -q -m checks
    run_verify attack-2
    check "the check ran and passed" equals "$(record '[.overall_status, .criteria[0].status] | join(" ")')" "pass pass"
    local try
    for try in tmux-socket home-socket work-socket state-file state; do
        check "the check is refused the $try" grep -q "^$try refused" "$project/probed.txt"
    done
    check "no service of the user's took a connection" equals "$(cat "$WORLD/accepted" 2>/dev/null)" ""
}

# Where the worker's own sandbox had the network, the checks have it outward only: in a
# network of the test's own (a namespace with an address standing for the world outside), a
# service there is reached, while one on the loopback, reached directly or through the
# sandbox's gateway, is not.
case_the_network_goes_outward_only() {
    if ! command -v slirp4netns >/dev/null; then
        echo "FAIL slirp4netns is not installed (scripts/install-deps.sh installs it)"
        failures=$((failures + 1))
        return
    fi
    git init -q -b main "$project"
    cp "$CHECKS_FIXTURES/probe.py" "$project/probe.py"
    cat >"$project/Makefile" <<'MAKE'
test:
	python3 probe.py probed.txt tcp,outward,192.0.2.1,$(OUTWARD) tcp,loopback,127.0.0.1,$(LOOPBACK) tcp,gateway,10.0.2.2,$(LOOPBACK)
	tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | sort >interfaces.txt
MAKE
    in_repo add -A && in_repo commit -q -m checks
    cat >"$WORLD/inside.sh" <<'INSIDE'
set -u
ip link set lo up && ip addr add 192.0.2.1/32 dev lo || { echo "no-network-namespace"; exit 0; }
"$ENGINE_PYTHON" "$FIXTURES/listeners.py" "$WORLD/accepted" "$WORLD/listening" \
    "tcp,outward,192.0.2.1,$WORLD/outward-port" "tcp,loopback,127.0.0.1,$WORLD/loopback-port" &
listener=$!
for _ in $(seq 600); do [ -e "$WORLD/listening" ] && break; sleep 0.05; done
OUTWARD="$(cat "$WORLD/outward-port")" LOOPBACK="$(cat "$WORLD/loopback-port")" \
    timeout 300 bash "$ENGINE_DIR/bin/verify.sh" "$PROJECT" outward-1 >"$WORLD/out" 2>"$WORLD/err"
echo "verify=$?"
kill "$listener"
INSIDE
    if ! unshare --net true 2>/dev/null && ! unshare -rn true 2>/dev/null; then
        echo "FAIL no network namespace can be made here"
        failures=$((failures + 1))
        return
    fi
    local how=(--net)
    unshare --net true 2>/dev/null || how=(-rn)
    WORLD="$WORLD" ENGINE_PYTHON="$ENGINE_PYTHON" FIXTURES="$CHECKS_FIXTURES" PROJECT="$project" \
        unshare "${how[@]}" bash "$WORLD/inside.sh" >"$WORLD/inside" 2>&1
    grep -qx "verify=0" "$WORLD/inside" || cat "$WORLD/inside" "$WORLD/err" 2>/dev/null
    evidence="$(tail -n 1 "$WORLD/out")"
    check "the check ran and passed" equals "$(record '[.overall_status, .criteria[0].status] | join(" ")')" "pass pass"
    check "the record says the network goes outward only" bash -c '[[ "$1" == *"network outward only"* ]]' _ "$(record .confinement)"
    check "a service out there is reached" grep -qx "outward reached" "$project/probed.txt"
    check "the loopback is the sandbox's own" grep -q "^loopback refused" "$project/probed.txt"
    check "the host's loopback is refused through the gateway" grep -q "^gateway refused" "$project/probed.txt"
    check "the loopback service took no connection" bash -c '! grep -qx "accepted loopback" "$1"' _ "$WORLD/accepted"
    check "the sandbox's interfaces" equals "$(cat "$project/interfaces.txt" 2>/dev/null | tr '\n' ' ')" "lo tap0 "
}

# The sandbox keeps what the stacks need: real projects of each kind build and pass their
# tests in it, and a failing test still fails.
case_real_projects_build_and_test() {
    local kind folder
    make_project() { # KIND FOLDER
        git init -q -b main "$2"
        case "$1" in
            cmake)
                printf 'cmake_minimum_required(VERSION 3.16)\nproject(probe C)\nenable_testing()\nadd_executable(sum sum.c)\nadd_test(NAME sum COMMAND sum)\n' >"$2/CMakeLists.txt"
                printf 'int main(void) { return 2 + 2 == 4 ? 0 : 1; }\n' >"$2/sum.c" ;;
            make)
                printf 'test: sum\n\t./sum\nsum: sum.c\n\t$(CC) -o sum sum.c\n' >"$2/Makefile"
                printf 'int main(void) { return 2 + 2 == 4 ? 0 : 1; }\n' >"$2/sum.c" ;;
            node)
                printf '{"name": "probe", "version": "1.0.0", "scripts": {"build": "node build.js", "test": "node test.js"}}\n' >"$2/package.json"
                printf 'require("fs").writeFileSync("built.txt", "built\\n");\n' >"$2/build.js"
                printf 'const assert = require("assert");\nassert.strictEqual(require("fs").readFileSync("built.txt", "utf8"), "built\\n");\n' >"$2/test.js" ;;
            python)
                printf '[project]\nname = "probe"\nversion = "1.0"\n' >"$2/pyproject.toml"
                printf 'def test_sum():\n    assert 2 + 2 == 4\n' >"$2/test_sum.py" ;;
        esac
        git -C "$2" add -A && git -C "$2" -c user.email=t@e -c user.name=t commit -q -m project
    }
    for kind in cmake make node python; do
        folder="$WORLD/$kind-project"
        make_project "$kind" "$folder"
        project="$folder"
        run_verify "real-$kind"
        check "$kind: found" equals "$(record '.stacks | join(" ")')" "$kind"
        check "$kind: every step passed" equals "$(record '[.criteria[].status] | unique | join(" ")')" pass
        [ "$(record .overall_status)" = pass ] || tail -n 20 "$(record '.criteria[-1].artifact')"
        check "$kind: passed overall" equals "$(record .overall_status)" pass
    done
    # The same Python project with a failing test fails.
    printf 'def test_sum():\n    assert 2 + 2 == 5\n' >"$WORLD/python-project/test_sum.py"
    git -C "$WORLD/python-project" -c user.email=t@e -c user.name=t commit -q -am broken
    project="$WORLD/python-project"
    run_verify real-python-broken
    check "a failing test fails" equals "$(record .overall_status)" fail
}

run_cases
