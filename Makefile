# The two commands of the README: `make run` and `make test`.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
# A machine of fewer than four cores (a small CI runner) runs two tests per core, as tests
# mostly wait on processes, files and sockets, and leaves the benchmarks to `make bench`.
SMALL := $(shell [ "$$(nproc)" -lt 4 ] && echo 1)
TEST_JOBS ?= $(if $(SMALL),$(shell echo $$(( $$(nproc) * 2 ))),$(JOBS))
TEST_CONFIGURE := $(if $(SMALL),-DORVANE_BUILD_BENCH=OFF,)
export CCACHE_DIR ?= $(HOME)/.cache/ccache

.PHONY: deps configure build run test test-asan stress buildtime bench fuzz frames memory idle install clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake --preset dev >/dev/null

build: configure
	@cmake --build --preset dev -j $(JOBS)

run: configure
	@cmake --build --preset dev -j $(JOBS) --target orvane
	@build/dev/src/app/orvane

test: deps
	@start=$$(date +%s); \
	cmake --preset dev $(TEST_CONFIGURE) >/dev/null && cmake --build --preset dev -j $(JOBS) || exit $$?; \
	built=$$(date +%s); \
	JOBS=$(TEST_JOBS) scripts/run-tests.sh; status=$$?; \
	done_=$$(date +%s); \
	echo "wall time: build $$((built - start)) s, tests $$((done_ - built)) s"; \
	exit $$status

# The whole suite built with AddressSanitizer and UBSan: any finding fails its test. Its programs
# are linked without PIE: each test program holds all of the code, and a position-independent
# one's relocations made the build a third larger on disk (26 GB), past what CI had free. Only
# leaks of libraries, not ours, are set aside (scripts/lsan.supp says which and why). The
# build has the same settings, as it runs each test program to list its tests.
# Chromium inside Qt WebEngine frees some objects with a smaller size than it made them with,
# which AddressSanitizer reports as a type mismatch; the compiler's warnings (-Wall, which
# -Werror holds) still catch a delete through a base without a virtual destructor in ours.
SANITIZE_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:new_delete_type_mismatch=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

test-asan: deps
	@start=$$(date +%s); \
	cmake --preset asan >/dev/null && $(SANITIZE_ENV) cmake --build --preset asan -j $(JOBS) || exit $$?; \
	built=$$(date +%s); \
	$(SANITIZE_ENV) BUILD_DIR=build/asan JOBS=$(JOBS) scripts/run-tests.sh; status=$$?; \
	done_=$$(date +%s); \
	echo "wall time (sanitizers): build $$((built - start)) s, tests $$((done_ - built)) s"; \
	exit $$status

# The whole suite several times over, several copies at once on an overloaded machine.
stress: build
	@JOBS=$(JOBS) scripts/stress.sh

# A cold `make test` on two cores: a fresh clone, no compiler cache, the build's time and the
# tests' side by side with the load (scripts/buildtime.sh).
buildtime: deps
	@scripts/buildtime.sh

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && ORVANE_BENCH_WEEK_MB=$${ORVANE_BENCH_WEEK_MB:-2048} "$$b"; done
	@scripts/widgets-idle.sh build/release/src/widgets/orvane-widgets $(CURDIR)
	@scripts/share-vs-nginx.sh build/release/bench/share_serve

# Every fuzz target with a million inputs, built with AddressSanitizer and UBSan.
FUZZ_RUNS ?= 1000000
fuzz: deps
	@cmake --preset asan >/dev/null
	@$(SANITIZE_ENV) cmake --build --preset asan -j $(JOBS) --target $$(sed -n 's/^orvane_fuzz(\([a-z_]*\).*/fuzz_\1/p' fuzz/CMakeLists.txt)
	@for f in $$(sed -n 's/^orvane_fuzz(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt); do \
	  $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen build/asan/fuzz/fuzz_$$f fuzz/corpus/$$f $(FUZZ_RUNS) || exit $$?; \
	done

# Frames of the real application scrolling a 20,000-entry chat under a virtual display (a
# measurement: median, 99th percentile and worst of each way of scrolling, and the open).
frames: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target orvane frames_state
	@scripts/frames.sh build/release/src/app/orvane build/release/bench/frames_state $(CURDIR)

# Resident memory of the real application over the same state, before any chat is opened:
# with the 20,000-entry chat and with a one-entry one, and the cost of one stored entry.
# ENTRIES=40000 STREAM=10: the larger run also after an answer streamed for 10 s.
memory: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target orvane frames_state
	@scripts/memory.sh build/release/src/app/orvane build/release/bench/frames_state $(CURDIR)

# The CPU the real application takes while idle over 50 finished engine instances, over 60 s.
idle: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target orvane frames_state idle_state
	@scripts/idle.sh build/release/src/app/orvane build/release/bench/frames_state build/release/bench/idle_state $(CURDIR)

# The optimised application with its launcher, icons and metainfo under PREFIX (DESTDIR for a
# package); installed straight onto this machine, orvane:// links reach it at once.
PREFIX ?= /usr/local
install: deps
	@cmake -S . -B build/install -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_TESTS=OFF \
		-DORVANE_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	@cmake --build build/install -j $(JOBS)
	@cmake --install build/install --prefix "$(PREFIX)"
	@# The runs' browser tool, pinned, into this user's cache; without it runs have no browser tool.
	@scripts/install-browser-tool.sh >/dev/null || echo "the browser tool for runs is not installed now: run scripts/install-browser-tool.sh later"

clean:
	rm -rf build
