# The two entry points: `make run` plays the game, `make test` runs every test.
# Both install what is missing (as root), configure and build first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test test-sanitized fuzz build build-sanitized configure deps bench screenshots clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

# The same build with address and undefined-behaviour sanitizers (the debug preset).
build-sanitized: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

# Only the game and its assets: the test suite and the benchmarks are left for `make test`.
run: configure
	@cmake --build --preset default --target tidewatch -j $(JOBS)
	./build/tidewatch $(ARGS)

test: build
	ctest --preset default -j $(JOBS)

test-sanitized: build-sanitized
	ctest --preset debug -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS (default 30) from its seeds under tests/fuzz; needs clang.
FUZZ_SECONDS ?= 30
fuzz: deps
	@cmake --preset fuzz -DTIDEWATCH_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

# Runs the benchmarks and the whole-process measurements and writes docs/performance.md's figures.
bench: build
	python3 tools/bench-report.py --build build --doc docs/performance.md

# Pictures of the menus and a level at 1280x720 and 2400x1080, in build/screenshots/.
screenshots: configure
	@cmake --build --preset default --target tidewatch -j $(JOBS)
	@sh tools/screenshots.sh

clean:
	rm -rf build build-debug build-fuzz
