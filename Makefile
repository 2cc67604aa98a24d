# Two builds: build/ (optimised, with debug info) and build-asan/ (AddressSanitizer
# and UndefinedBehaviorSanitizer). `make test` runs every test in both, and the
# browser test of the web build (test-web). `make web` builds the engine for
# browsers in build-web/ (troupe.js and troupe.wasm).
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
WEB_DIR ?= build-web
EXAMPLE ?= examples/demo
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: deps build asan web run test test-release test-asan test-web bench soak fuzz install clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEB_BUILD_DIR=$(abspath $(WEB_DIR)) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DTROUPE_SANITIZE=ON -DWEB_BUILD_DIR=$(abspath $(WEB_DIR)) >/dev/null
	cmake --build $(ASAN_DIR) -j $(JOBS)

# WebAssembly with Debian's emscripten, against the libraries that
# scripts/build-web-deps.sh builds once from Debian's source packages (cached
# outside the checkout). emcc's JavaScript tools need Debian's node modules.
web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
# New libraries (another cache key) need a new configuration: CMake keeps what
# pkg-config found the first time.
web: deps
	@web_deps=$$(JOBS=$(JOBS) ./scripts/build-web-deps.sh) && \
	  if ! grep -qsx "TROUPE_WEB_DEPS:PATH=$$web_deps" $(WEB_DIR)/CMakeCache.txt; then \
	    rm -f $(WEB_DIR)/CMakeCache.txt; fi && \
	  emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release -DTROUPE_WEB_DEPS="$$web_deps" >/dev/null
	cmake --build $(WEB_DIR) -j $(JOBS)

run: build
	cd $(EXAMPLE) && $(CURDIR)/$(BUILD_DIR)/troupe

test-release: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE web

test-asan: asan
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test: test-release test-asan test-web

# The example game exported as a web page and played in headless Chromium:
# with emscripten installed, after building the web build (make web); else
# with the web build already there, if any (the test says it skipped).
# A source package the machine's mirrors cannot serve (the library script's
# exit status 3) skips it with a line on standard error; any other failure fails.
test-web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
test-web: build
	@if command -v emcc >/dev/null; then \
	  status=0; JOBS=$(JOBS) ./scripts/build-web-deps.sh >/dev/null || status=$$?; \
	  if [ $$status -eq 3 ]; then \
	    echo "test-web: skipped: a source package of the web build's libraries cannot be fetched here" >&2; \
	    exit 0; \
	  fi; \
	  if [ $$status -ne 0 ]; then exit $$status; fi; \
	  $(MAKE) web || exit $$?; \
	fi; \
	cd $(BUILD_DIR) && ctest --output-on-failure -L web

bench: build
	./bench/run.sh $(CURDIR)/$(BUILD_DIR)/troupe
	./bench/particles.sh $(CURDIR)/$(BUILD_DIR)/troupe
	./bench/sheets.sh $(CURDIR)/$(BUILD_DIR)/troupe
	./bench/maps.sh $(CURDIR)/$(BUILD_DIR)/troupe
	./bench/soak.sh $(CURDIR)/$(BUILD_DIR)/troupe

# Resident memory of four long-running games (20,000 frames each).
soak: build
	./bench/soak.sh $(CURDIR)/$(BUILD_DIR)/troupe

# Fuzz targets in build-fuzz/ (libFuzzer when clang can link it, else a plain
# random-input driver), FUZZ_SECONDS each (default 20). Not part of `make test`.
fuzz: deps
	JOBS=$(JOBS) ./scripts/fuzz.sh

# The binary in $(PREFIX)/bin, the manual in $(PREFIX)/share/doc/troupe, the
# example games in $(PREFIX)/share/troupe/examples; DESTDIR stages it elsewhere.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(WEB_DIR) build-fuzz
