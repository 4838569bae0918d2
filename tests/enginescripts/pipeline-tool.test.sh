#!/bin/bash
# The engine's pipeline tool (bin/pipeline-tool.py) keeps a document's numbers as they were
# written: whole numbers past 2^53 keep every digit, in either form, and the floating forms
# stay as they are. The application's load and save round trip of the same fixture
# (tests/fixtures/engine/pipeline-numbers.json) keeps them too.
. "${TEST_LIB:?}"
fixture="$(dirname "$TEST_LIB")/../fixtures/engine/pipeline-numbers.json"
tool() { "${ENGINE_PYTHON:-python3}" "$ENGINE_DIR/bin/pipeline-tool.py" "$@"; }
# The number tokens of the work step's params, as written, in key order.
tokens() { grep -oE '"(big|bigWritten|least|leastWritten|past|pastWritten|huge|tenth|written)": ?[-0-9.e+]+' "$1" | tr -d ' ' | sort; }

case_numbers() {
    local expected stored
    expected="$(tokens "$fixture")"
    check "the fixture holds its nine numbers" equals "$(wc -l <<<"$expected")" "9"
    check "saved" tool save numbers --in "$fixture"
    stored="$SUPERVISOR_STATE_DIR/pipelines/numbers.json"
    check "stored as written" equals "$(tokens "$stored")" "$expected"
    tool show numbers >"$WORLD/shown"
    check "shown as written" equals "$(tokens "$WORLD/shown")" "$expected"
    # Saved again from what was shown, renamed, as the application does after an edit (by
    # text: jq would read the numbers into doubles).
    sed -e 's/^.*"pipeline"://' -e 's/,"validation":.*$//' -e 's/"name":"Numbers"/"name":"Renamed"/' \
        "$WORLD/shown" >"$WORLD/edited.json"
    check "renamed" grep -q '"name":"Renamed"' "$WORLD/edited.json"
    check "saved again" tool save numbers --expect-revision 1 --in "$WORLD/edited.json"
    check "an edit of the name changes no number" equals "$(tokens "$stored")" "$expected"
}

run_cases "$@"
