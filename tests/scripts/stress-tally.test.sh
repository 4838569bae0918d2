#!/bin/bash
# The flake hunt's tally: passes counted per test over every round and copy, the tests still
# short of their passes listed for the next round, and every run that did not pass named.
. "$(dirname "$0")/testlib.sh"
TALLY="${TALLY:?TALLY names stress_tally.py}"
# The suite as `ctest -N` lists it.
cat >"$world/tests.txt" <<'LIST'
Test project /somewhere/build/dev
  Test    #1: Alpha.Passes
  Test    #2: Beta.SkipsItself
  Test    #3: Table/Gamma.Case/40 from the bottom follows
  Test   #10: enginescripts.start-send.turn_end

Total Tests: 4
LIST
pass() { printf '      Test #%s: %s ....................   Passed    0.31 sec\n' "$1" "$2"; }
run_tally() { # FOLDER TARGET
    out="$(python3 "$TALLY" "$1" "$2" "$world/tests.txt")"
    code=$?
}

# Two copies of one round: #1 passes in both, #3 (a name with spaces and a slash) once, #10
# not at all yet, and #2 skips itself, which ctest does not repeat.
clean="$world/clean"
mkdir -p "$clean/round-1"
{ pass 1 Alpha.Passes; pass 1 Alpha.Passes
  printf '        Test    #2: Beta.SkipsItself ..........***Skipped   0.08 sec\n'
  printf ' 3/4 Test    #3: Table/Gamma.Case/40 from the bottom follows ......   Passed    0.05 sec\n'
} >"$clean/round-1/copy-1.log"
{ pass 1 Alpha.Passes; pass 1 Alpha.Passes; } >"$clean/round-1/copy-2.log"
run_tally "$clean" 4
check "no failure: exit 0" "$code" 0
check "the tests short of their passes are left, a skipped one is not" "$(cat "$clean/remaining.txt")" "1,0,1,3,10"
check "the summary counts passes and the skipped test" "$out" \
    "stress: 1 of 4 tests have passed 4 times or more, 1 skipped themselves and are not repeated; 6 passes in all"

# A second round makes up the rest: nothing is left.
mkdir -p "$clean/round-2"
{ for _ in 1 2 3; do pass 3 "Table/Gamma.Case/40 from the bottom follows"; done
  for _ in 1 2 3 4; do pass 10 enginescripts.start-send.turn_end; done; } >"$clean/round-2/copy-1.log"
run_tally "$clean" 4
check "every test done: exit 0" "$code" 0
check "every test done: nothing remains" "$(cat "$clean/remaining.txt")" ""

# Each way a run can fail is a failure, whatever round it was in.
for result in "***Failed" "***Timeout" "***Exception: SegFault" "***Not Run"; do
    bad="$world/bad-${result//[^A-Za-z]/}"
    mkdir -p "$bad/round-1" "$bad/round-2"
    pass 1 Alpha.Passes >"$bad/round-1/copy-1.log"
    printf '  7/9 Test   #10: enginescripts.start-send.turn_end .....%s    5.59 sec\n' "$result" >"$bad/round-2/copy-3.log"
    run_tally "$bad" 1
    check "$result: exit 1" "$code" 1
    check "$result: the failed run is named with its log" "$(grep -c "failed: #10 enginescripts.start-send.turn_end: ${result#\*\*\*} ($bad/round-2/copy-3.log)" <<<"$out")" 1
done

finish
