# make run   installs what is missing, builds and starts the game
# make test  installs what is missing, builds and runs every test
# make bench builds and runs the benchmarks, then the soak

BUILD       := build
ASAN_BUILD  := build-asan
JOBS        := $(shell nproc)

.PHONY: deps build run test test-asan bench clean

deps:
	scripts/install-deps

# Built with the hardening flags of Debian's packages, as the package is: the
# binaries make test runs are the ones it packages.
export DEB_BUILD_MAINT_OPTIONS := hardening=+all
RELEASE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	-DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"

# What playing needs: the game, its word tool and uchikomi-progress, and their files.
build: deps
	scripts/configure $(BUILD) $(RELEASE_FLAGS)
	cmake --build $(BUILD) --target uchikomi uchikomi-words uchikomi-progress dist_assets -j $(JOBS)

run: build
	cd $(BUILD)/dist && ./uchikomi

# The suite in the release build and under the sanitizers, then the Debian
# package made of the binaries the release tests ran and checked as a player
# meets it; the time of each stage at the end. The real-window tests mostly
# wait on their windows, so several run at once, and the next build runs
# beside them at idle priority.
STAGES    := $(CURDIR)/$(BUILD)/stages.tsv
TEST_JOBS := 6

test:
	@mkdir -p $(BUILD) && rm -f $(STAGES)
	scripts/timed $(STAGES) "set-up, the release build" \
		sh -c 'scripts/install-deps test deb && $(MAKE) build && cmake --build $(BUILD) -j $(JOBS)'
	scripts/timed $(STAGES) "release tests, sanitizer build beside" scripts/beside $(BUILD)/sanitizer-build.log \
		sh -c 'scripts/configure $(ASAN_BUILD) $(SAN_FLAGS) && cmake --build $(ASAN_BUILD) -j $(JOBS)' -- \
		ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)
	scripts/timed $(STAGES) "sanitizer tests, package made beside" scripts/beside $(BUILD)/deb-build.log \
		packaging/make-deb.sh $(BUILD)/deb --built $(BUILD) -- \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(TEST_JOBS)
	scripts/timed $(STAGES) "package check" tests/package/check_package.sh $(BUILD)/deb
	@echo "make test, stage by stage:"
	@scripts/timed --report $(STAGES)

# --- sanitizers ---
# The whole suite once more under AddressSanitizer and UBSan: the unit and
# offscreen tests, the game in a real window and its saves under faults.
# Line tables are all a sanitizer's report needs, and cheaper to build than
# full debugging information.
SAN_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DUCHIKOMI_SANITIZE=ON -DUCHIKOMI_REAL_WINDOW_TESTS=ON

test-asan: deps
	scripts/install-deps test
	scripts/configure $(ASAN_BUILD) $(SAN_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# A whole game played to "CLEAR!!", about 7 minutes a build: on the sanitizer
# build for its reports, on the release build for flat memory.
.PHONY: soak
soak: build
	scripts/install-deps test
	scripts/configure $(ASAN_BUILD) $(SAN_FLAGS)
	cmake --build $(ASAN_BUILD) --target uchikomi dist_assets -j $(JOBS)
	bash tests/real_window/soak.sh $(ASAN_BUILD)/dist 1.10
	bash tests/real_window/soak.sh $(BUILD)/dist 1.02
# --- end sanitizers ---

# --- benchmarks ---
# A release build of its own; prints the table and writes bench/RESULTS.md,
# then plays the soak on the sanitizer build.
# BENCH_CALLGRIND=0 leaves out the instruction counts per frame (two minutes).
BENCH_BUILD := build-bench

bench: deps
	scripts/install-deps bench
	scripts/configure $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) --target uchikomi dist_assets benchmarks -j $(JOBS)
	bench/run_bench.sh $(BENCH_BUILD)
	$(MAKE) soak

# The README's pace table, worked out and checked in a real window (about
# six minutes); bench/pace_table.sh BUILD --no-window prints the table alone.
.PHONY: pace-table
pace-table: deps
	scripts/install-deps bench
	scripts/configure $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) --target uchikomi dist_assets pace_keys -j $(JOBS)
	bench/pace_table.sh $(BENCH_BUILD)
# --- end benchmarks ---

# --- fuzzing ---
# The records, word-list and history readers, the picture loading and the
# romaji converter under libFuzzer, a fixed time each; fails on a crash, a
# leak, a hang or a broken rule.
FUZZ_BUILD   := build-fuzz
FUZZ_SECONDS := 60

.PHONY: fuzz
fuzz: deps
	scripts/install-deps fuzz
	scripts/configure $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DUCHIKOMI_SANITIZE=ON -DUCHIKOMI_FUZZ=ON -DUCHIKOMI_REAL_WINDOW_TESTS=OFF
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
# --- end fuzzing ---

# --- install ---
# For the current user, no root needed: the game with dat/ and cg/ in
# $(PREFIX)/share/uchikomi, launchers in $(PREFIX)/bin, and the desktop entry,
# metainfo and icons under $(PREFIX)/share. A player's my.dat is kept.
PREFIX ?= $(HOME)/.local

.PHONY: install uninstall
install: build
	packaging/install.sh "$(BUILD)/dist" "$(PREFIX)"

# Leaves the records and the summary file.
uninstall:
	packaging/uninstall.sh "$(PREFIX)"
# --- end install ---

# --- Debian package ---
# Built with dpkg-buildpackage in a scratch copy of the tree; the package
# lands in build/deb. Install it with: sudo apt install ./build/deb/uchikomi_*.deb
.PHONY: deb
deb: deps
	scripts/install-deps deb
	packaging/make-deb.sh $(BUILD)/deb
# --- end Debian package ---

# --- screenshots ---
# The README's pictures of the title screen, of play and of uchikomi-progress,
# taken under Xvfb.
.PHONY: screenshots
screenshots: build
	tools/take_screenshots.sh $(BUILD)/dist docs/screenshots
	cmake --build $(BUILD) --target test_typist -j $(JOBS)
	tools/take_progress_screenshot.sh $(BUILD) docs/screenshots
# --- end screenshots ---

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
