# The two entry points: `make run` plays the game, `make test` runs every test.
# Both install what is missing (as root), configure and build first.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test test-sanitized build build-sanitized deps bench clean

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

# The same build with address and undefined-behaviour sanitizers (the debug preset).
build-sanitized: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

run: build
	./build/tidewatch $(ARGS)

test: build
	ctest --preset default -j $(JOBS)

test-sanitized: build-sanitized
	ctest --preset debug -j $(JOBS)

# Runs the benchmarks and the whole-process measurements and writes docs/performance.md's figures.
bench: build
	python3 tools/bench-report.py --build build --doc docs/performance.md

clean:
	rm -rf build build-debug
