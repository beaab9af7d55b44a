# Entry points for people and CI. Everything builds into build/ (build-asan/ and build-fuzz/ for the checks).
BUILD ?= build
JOBS ?= $(shell nproc)
# The demo runs on a copy in the build tree: the form window and the engine write beside the document.
DEMO_DIR ?= $(BUILD)/demo
DEMO ?= $(DEMO_DIR)/SOLAR.QVD

.PHONY: deps configure build programs run demo test format format-check sanitize fuzz fuzz-run monkey monkey-sanitize screenshot clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what run starts: the programs, the engine, CORVALINE, the defaults file and the manuals.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

# Starts BRAMOLI from its installation tree on the bundled demo form document.
run: programs demo
	$(BUILD)/BRAMOLI/EXE/bramoli "$(abspath $(DEMO))"

# Copies the bundled demo files that the copy lacks; what a user changed there stays.
demo:
	@mkdir -p $(DEMO_DIR) && cp -rn examples/. $(DEMO_DIR)/

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The tree's C++ sources in the style of .clang-format: format rewrites them, format-check only reports.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DBRAMOLI_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

# The fuzz targets only (not the program), with clang, libFuzzer and the sanitizers.
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DCMAKE_CXX_COMPILER=clang++ -DBRAMOLI_FUZZ=ON -DBRAMOLI_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target bramoli_fuzz

# Fuzzes each target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS seconds with its dictionary,
# seeds and maximum input length; the growing corpus and any crash input stay in build-fuzz/fuzz-work.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz-run: fuzz
	@mkdir -p build-fuzz/fuzz-work; failed=""; for script in build-fuzz/fuzz-run/*.sh; do \
	  name=$$(basename $$script .sh); log=build-fuzz/fuzz-work/$$name.log; \
	  if [ -n "$(FUZZ_TARGETS)" ] && ! echo " $(FUZZ_TARGETS) " | grep -q " $$name "; then continue; fi; \
	  echo "== $$name: $(FUZZ_SECONDS) s (log: $$log)"; \
	  if sh $$script $(FUZZ_SECONDS) > $$log 2>&1; then grep -E '^(Done|stat::)' $$log || true; \
	  else tail -n 40 $$log; failed="$$failed $$name"; fi; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz-run: failed:$$failed"; exit 1; fi

# Long monkey campaigns: SEEDS (FIRST-LAST) sessions of EVENTS random events each on the main window and
# CORVALINE's window; failures (with their events, for monkey_test --shrink) and the figures go to
# $(BUILD)/monkey/. monkey-sanitize runs the same in the sanitizer build (build-asan/monkey/).
SEEDS ?= 1-100
EVENTS ?= 1000
monkey: configure
	cmake --build $(BUILD) -j $(JOBS) --target monkey_test
	bash scripts/monkey-campaign.sh $(BUILD)/tests/app/monkey/monkey_test $(SEEDS) $(EVENTS) $(BUILD)/monkey

monkey-sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DBRAMOLI_SANITIZE=ON
	cmake --build build-asan -j $(JOBS) --target monkey_test
	ASAN_OPTIONS=detect_leaks=0 bash scripts/monkey-campaign.sh build-asan/tests/app/monkey/monkey_test $(SEEDS) $(EVENTS) build-asan/monkey

# A picture of the main window on the demo, taken under a virtual display.
screenshot: programs demo
	bash scripts/screenshot.sh $(BUILD)/BRAMOLI/EXE/bramoli "$(abspath $(DEMO))" screenshot.png

clean:
	rm -rf build build-asan build-fuzz
