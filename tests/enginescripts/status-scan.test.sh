#!/bin/bash
# "corvathane status" through the command the install links onto PATH, and "scan-folder" with
# the command line the application uses, on a table of folders.
. "${TEST_LIB:?}"

copy="$WORLD/engine"
cp -a "$ENGINE_DIR" "$copy"
(cd "$copy" && /bin/bash ./install.sh >/dev/null 2>&1)
check "install links corvathane into ~/.local/bin" equals "$(readlink "$HOME/.local/bin/corvathane")" "$copy/bin/corvathane.sh"
check "install links pelquist into ~/.local/bin" equals "$(readlink "$HOME/.local/bin/pelquist")" "$copy/bin/queue.sh"
# A file of the user's own under the name is kept.
rm "$HOME/.local/bin/pelquist"
printf '#!/bin/sh\necho mine\n' >"$HOME/.local/bin/pelquist"
(cd "$copy" && /bin/bash ./install.sh >/dev/null 2>&1)
check "a user's own pelquist is left alone" equals "$(cat "$HOME/.local/bin/pelquist")" "$(printf '#!/bin/sh\necho mine')"

ln -s "$FIXTURE_BIN/claude" "$FAKE_BIN/claude"
project="$WORLD/status project"
git init -q "$project"
name="$(engine_instance_name "$project")"
mkdir -p "$SUPERVISOR_STATE_DIR/instances/$name"
realpath "$project" >"$SUPERVISOR_STATE_DIR/instances/$name/project"
echo '{"resume_after":4102444800,"provider":"claude"}' >"$SUPERVISOR_STATE_DIR/instances/$name/paused-for-limit.json"
out="$(PATH="$HOME/.local/bin:$PATH" bash -c "corvathane status 2>&1")"; code=$?
check "status through PATH exits 0" equals "$code" "0"
check "status names the engine folder and version" grep -qF "Corvathane engine $(cat "$copy/.engine-version") in $copy" <<<"$out"
check "status names the fake claude's version" grep -qF "claude: 2.1.3 (Claude Code)" <<<"$out"
check "status lists the instance with its pause" grep -qF "$name: $(realpath "$project"), no session, not watched, paused on a usage limit until 2100-01-01T00:00:00Z" <<<"$out"
check "status says signed answers are refused without a pinned key" grep -qF "no key pinned yet" <<<"$out"
# A pin that is a link to the state folder's key is no pin, as the signature check has it.
echo "-----BEGIN PUBLIC KEY-----" >"$SUPERVISOR_STATE_DIR/decision-key.pem"
ln -s "$SUPERVISOR_STATE_DIR/decision-key.pem" "$copy/decision-key.pem"
out="$(bash "$copy/bin/corvathane.sh" status 2>&1)"
check "a linked pin: signed answers are refused" grep -qF "no key pinned yet" <<<"$out"
rm "$copy/decision-key.pem" "$SUPERVISOR_STATE_DIR/decision-key.pem"
check "status ends ready" equals "$(tail -n1 <<<"$out")" "Ready."

# Without jq the engine cannot work: the status says so and fails.
nojq="$WORLD/nojq"
mkdir -p "$nojq"
for tool in bash tmux git python3 openssl head tr cmp basename timeout cat dirname readlink perl sha1sum cut realpath mkdir stat id; do
    p="$(command -v "$tool")" && ln -sf "$p" "$nojq/$tool"
done
out="$(PATH="$nojq" bash "$copy/bin/corvathane.sh" status 2>&1)"; code=$?
check "a missing tool fails the status" equals "$code" "1"
check "and is named" grep -qF "Missing: jq." <<<"$out"
bash "$copy/bin/corvathane.sh" status extra >/dev/null 2>&1
check "status takes no arguments" equals "$?" "2"

# scan-folder, as the application calls it: bash "$1/bin/corvathane.sh" scan-folder "$2".
scan() { bash -c 'bash "$1/bin/corvathane.sh" scan-folder "$2"' qv "$copy" "$1" 2>/dev/null; }
root="$WORLD/scan"
mkdir -p "$root/work/app" "$root/work/libs/core" "$root/work/.hidden/x" "$root/work/node_modules/y" "$root/work/notes" \
    "$root/plain/a/b" "$root/deep/1/2/3/4/5" "$root/Tab"$'\t'"name" "$HOME/Downloads"
git init -q "$root/work/app"
git init -q "$root/work/libs/core"
git init -q "$root/work/.hidden/x"
git init -q "$root/work/node_modules/y"
git init -q "$root/work/app/nested"
git init -q "$root/deep/1/2/3/4/5"
mkdir -p "$root/odd"
git init -q "$root/odd/Tab"$'\t'"repo"
git init -q "$root/odd/fine"
ln -s "$root/work/app" "$root/link to app"
mkdir -p "$root/work/app/src"
canon_root="$(realpath "$root")"

check "a container lists its repositories, not hidden or dependency ones, nor one inside another" equals "$(scan "$root/work")" \
    "$(printf 'kind=container\ncomplete=yes\nrepo\t%s\nrepo\t%s' "$canon_root/work/app" "$canon_root/work/libs/core")"
while IFS='|' read -r folder expected; do
    check "scan-folder ${folder#"$root"/}: $expected" equals "$(scan "$folder" | head -n 2 | tr '\n' ' ')" "$expected"
done <<EOF
$root/work/app|kind=repo complete=yes 
$root/link to app|kind=repo complete=yes 
$root/work/app/src|kind=inside complete=yes 
$root/plain|kind=plain complete=yes 
$root/deep|kind=plain complete=yes 
$HOME|kind=storage complete=yes 
$HOME/Downloads|kind=storage complete=yes 
/|kind=storage complete=yes 
$root/missing|kind=unknown complete=no 
EOF
check "inside names its repository" equals "$(scan "$root/work/app/src" | grep '^why=')" "why=It lies inside the repository $canon_root/work/app."
out="$(scan "$root/odd")"
check "a repository whose path cannot stand on one line is left out and makes the scan incomplete" equals \
    "$(grep -v '^why=' <<<"$out")" "$(printf 'kind=container\ncomplete=no\nrepo\t%s' "$canon_root/odd/fine")"
out="$(SUPERVISOR_SCAN_LIMIT=3 scan "$root/work")"
check "a folder too big to look through is incomplete, with the reason" equals \
    "$(grep -E '^(complete|why)=' <<<"$out")" "$(printf 'complete=no\nwhy=Stopped after looking at 3 folders, 4 levels deep.')"
# The home holds belongings: looked through only when the user asked for it (--walk).
git init -q "$HOME/projects/shop"
check "the home is not looked through unasked" equals "$(scan "$HOME" | head -n 1)" "kind=storage"
walked="$(bash "$copy/bin/corvathane.sh" scan-folder --walk "$HOME" 2>/dev/null)"
check "asked, the home is looked through for its repositories" equals "$(grep -E '^(kind|repo)' <<<"$walked")" \
    "$(printf 'kind=container\nrepo\t%s' "$(realpath "$HOME/projects/shop")")"
bash "$copy/bin/corvathane.sh" scan-folder --walk >/dev/null 2>&1
check "--walk without a folder is a bad call" equals "$?" "2"
# Someone else's repository (a temporary clone of theirs in a shared folder) is not offered.
mkdir -p "$root/shared"
git init -q "$root/shared/mine" && git init -q "$root/shared/theirs"
if chown -R 65534:65534 "$root/shared/theirs" 2>/dev/null; then
    out="$(scan "$root/shared")"
    check "another user's repository is left out, and said so" equals "$(grep -E '^(repo|why)' <<<"$out")" \
        "$(printf 'why=1 repositories of other users are not listed.\nrepo\t%s' "$canon_root/shared/mine")"
    check "which does not make the scan incomplete" grep -qx 'complete=yes' <<<"$out"
fi
scan "$root/missing" >/dev/null
check "a missing folder exits 1" equals "$?" "1"
bash "$copy/bin/corvathane.sh" scan-folder >/dev/null 2>&1
check "scan-folder without a folder is a bad call" equals "$?" "2"
finish
