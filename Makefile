# Entry points for people and CI. Everything builds into build/ (build-asan/ and build-fuzz/ for the checks).
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO ?= examples/SOLAR.DCK

.PHONY: deps configure build run test sanitize fuzz screenshot clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts BRAMOLI from its installation tree on the bundled demo deck.
run: build
	$(BUILD)/BRAMOLI/EXE/bramoli "$(abspath $(DEMO))"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DBRAMOLI_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DBRAMOLI_FUZZ=ON -DBRAMOLI_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)

# A picture of the main window on the demo, taken under a virtual display.
screenshot: build
	bash scripts/screenshot.sh $(BUILD)/BRAMOLI/EXE/bramoli "$(abspath $(DEMO))" screenshot.png

clean:
	rm -rf build build-asan build-fuzz
