# Kestrate X: `make play` plays, `make test` runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)

.PHONY: play test build asan deps bench clean web web-play web-test

play: deps build
	@if [ -x $(BUILD)/kestrate ]; then exec $(BUILD)/kestrate; \
	else echo "Built everything there is; the game itself is not part of this tree yet."; fi

test: deps build asan
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS) -L unit
	$(MAKE) --no-print-directory web-test

deps:
	@tools/install-deps

build:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# The same unit tests, built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKESTRATE_SANITIZE=ON -DKESTRATE_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)

bench: deps build
	@if [ -x $(BUILD)/bench/kestrate_bench ]; then $(BUILD)/bench/kestrate_bench; \
	else echo "No benchmarks in this tree yet."; fi

# The browser build in web/ (index.html, kestrate.js, kestrate.wasm); web-play
# serves it on 127.0.0.1 and prints the address; web-test plays it in headless
# Chromium and compares its pixels with the headless desktop backend's.
WEB_PORT ?= 8080
web:
	@tools/install-deps web
	tools/web-build.sh

web-play: web
	node tools/web-serve.js web $(WEB_PORT)

web-test: build web
	@[ -d web-tests/node_modules/playwright-core ] || (cd web-tests && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
	cd web-tests && KX_WEB_REFERENCE=$(abspath $(BUILD))/kestrate_web_reference node --test

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
