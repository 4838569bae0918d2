#!/bin/bash
# The build's check that no two classes share one qualified name, on a small made-up tree.
. "$(dirname "$0")/testlib.sh"
CHECK="${CHECK:?CHECK names one_class_per_name.py}"
mkdir -p "$world/src/a" "$world/src/b" "$world/tests/a"
cat >"$world/src/a/Lone.h" <<'CODE'
#pragma once
namespace orvane {
class Lone;                      // a declaration is not a definition
enum class Mode { On, Off };
template <typename T> struct Box { T value; };
class Outer {
    struct Inner { int x; };     // nested: named by its class
    struct Run;
};
struct Outer::Run { int y; };    // nested, defined out of line
namespace files {
struct Reader final : public Base<int> { void f() { struct Local {}; } };
} // namespace files
} // namespace orvane
namespace std {
template <> struct hash<orvane::Lone> { int operator()() const { return 0; } };
} // namespace std
CODE
cat >"$world/src/b/Other.cpp" <<'CODE'
namespace orvane {
namespace {
class Helper {};                 // private to this file
const char* text = "class Reader {";
} // namespace
struct Inner {};                 // not the nested one
struct Keeper::Run { int q; };   // another class's nested one
namespace other {
struct Reader {};                // another namespace
} // namespace other
void g()
{
    struct Box { int y; };       // local to a function
}
template <> struct Box<char> { char value; };
} // namespace orvane
namespace std {
template <> struct hash<orvane::Inner> { int operator()() const { return 1; } };
} // namespace std
CODE
cat >"$world/tests/a/HelperTest.cpp" <<'CODE'
namespace orvane::test {
namespace {
class Helper {};
} // namespace
class Fake {};
} // namespace orvane::test
CODE
out="$(python3 "$CHECK" "$world")"
check "distinct names, nested, local, private and specialised classes pass" "$?:$out" "0:"

cat >"$world/src/b/Clash.h" <<'CODE'
#pragma once
namespace orvane::files {
class [[nodiscard]] Reader final {
};
}
CODE
cat >"$world/tests/a/Fake.h" <<'CODE'
namespace orvane { namespace test {
struct Fake { int z; };
} }
CODE
out="$(python3 "$CHECK" "$world")"
check "two classes of one name fail the check" "$?" 1
check "the clash names both places" \
    "$(grep -c 'orvane::files::Reader is defined more than once: .*src/a/Lone.h:12, .*src/b/Clash.h:3' <<<"$out")" 1
check "a test's class that clashes with another test's is found" \
    "$(grep -c '^orvane::test::Fake is defined more than once' <<<"$out")" 1
check "nothing else is reported" "$(wc -l <<<"$out")" 2

finish
