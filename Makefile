# make run   installs what is missing, builds and starts the game
# make test  installs what is missing, builds and runs every test
# make bench builds and runs the benchmarks

BUILD       := build
ASAN_BUILD  := build-asan
JOBS        := $(shell nproc)

.PHONY: deps build run test test-asan bench clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/dist && ./uchikomi

test: build test-asan
	scripts/install-deps test
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# --- sanitizers ---
# The offscreen and plain tests once more under AddressSanitizer and UBSan.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DUCHIKOMI_SANITIZE=ON -DUCHIKOMI_REAL_WINDOW_TESTS=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
# --- end sanitizers ---

# --- benchmarks ---
bench: build
	scripts/install-deps bench
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	$(BUILD)/bench/bench_frame
# --- end benchmarks ---

# --- fuzzing ---
# --- end fuzzing ---

# --- install ---
# --- end install ---

# --- screenshots ---
# --- end screenshots ---

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
