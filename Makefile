# The two entry points: `make run` plays the game, `make test` runs every test.
# Both install what is missing (as root), configure and build first.
JOBS ?= $(shell nproc)
ARGS ?=
# WERROR=ON makes every compiler warning an error, as CI builds (.ci/run).
WERROR ?= OFF

.PHONY: run test test-sanitized fuzz build build-sanitized configure deps bench screenshots maps format format-check tidy clean web serve-web test-web

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake --preset default -DTIDEWATCH_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

# The same build with address and undefined-behaviour sanitizers (the debug preset).
build-sanitized: deps
	@cmake --preset debug -DTIDEWATCH_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset debug -j $(JOBS)

# Only the game and its assets: the test suite and the benchmarks are left for `make test`.
run: configure
	@cmake --build --preset default --target tidewatch -j $(JOBS)
	./build/tidewatch $(ARGS)

# Every level drawn as a map (data/maps/NAME.tmj) made into its scene again (docs/levels.md).
maps: configure
	@cmake --build --preset default --target tidewatch_map -j $(JOBS)
	@for map in data/maps/*.tmj; do ./build/tools/level_map/tidewatch_map "$$map" || exit 1; done

# Every test but the browser's (label web), which needs the browser build: `make test-web`.
test: build
	ctest --preset default -j $(JOBS) -LE web

test-sanitized: build-sanitized
	ctest --preset debug -j $(JOBS) -LE web

# Each libFuzzer target for FUZZ_SECONDS (default 30) from its seeds under tests/fuzz; needs clang.
FUZZ_SECONDS ?= 30
fuzz: deps
	@cmake --preset fuzz -DTIDEWATCH_FUZZ_SECONDS=$(FUZZ_SECONDS) -DTIDEWATCH_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

# Runs the benchmarks and the whole-process measurements and writes docs/performance.md's figures.
bench: build
	python3 tools/bench-report.py --build build --doc docs/performance.md

# Pictures of the menus and a level at 1280x720 and 2400x1080, in build/screenshots/.
screenshots: configure
	@cmake --build --preset default --target tidewatch -j $(JOBS)
	@sh tools/screenshots.sh

# The C++ files of the repository, formatted by .clang-format; format-check changes nothing, lists
# every line that would change and fails if there is one.
CXX_FILES = $(shell git ls-files '*.cpp' '*.h' | grep -E '^(src|tests|bench|tools)/')
format: deps
	@clang-format -i $(CXX_FILES)

format-check: deps
	@clang-format --dry-run --Werror $(CXX_FILES)

# .clang-tidy's checks over src/, with the default build's compile commands; fails on any finding
# and prints them (the whole output is in build/tidy.log).
tidy: configure
	@status=0; run-clang-tidy -p build -j $(JOBS) -quiet '$(CURDIR)/src/' > build/tidy.log 2>&1 || status=$$?; \
	  sed 's/\x1b\[[0-9;]*m//g' build/tidy.log | grep -E '^/.*: (warning|error): ' | sort -u; \
	  if [ $$status -ne 0 ]; then echo "clang-tidy: findings above (all of it in build/tidy.log)"; exit 1; fi
# The game in a browser: WebAssembly from Debian's emscripten, into build-web/site (index.html,
# tidewatch.js, tidewatch.wasm, tidewatch.data), with the runtime assets of the native build.
export NODE_PATH ?= /usr/share/nodejs
web: configure
	@cmake --build --preset default --target tidewatch_assets -j $(JOBS)
	@emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTIDEWATCH_NATIVE_ASSETS=$(CURDIR)/build/assets >/dev/null
	@cmake --build build-web -j $(JOBS)

# Serves the site on this machine, compressed as a static server sends it: http://localhost:8080/
PORT ?= 8080
serve-web: web
	node tests/web/serve.mjs build-web/site $(PORT)

# The browser test alone (label web): the game in headless Chromium, driven as a phone.
test-web: web build
	ctest --preset default -L web --output-on-failure

clean:
	rm -rf build build-debug build-fuzz build-web
