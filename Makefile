# The two commands of the project: `make run` and `make test`. Both set up what they need.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all configure build test run deps clean

all: build

deps:
	scripts/install-deps

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

configure: $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: deps build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The simulated device (device/runner): prepares ./device-root (or $TAPESTRA_DEVICE_ROOT) and starts
# the catalogue service, the home screen and the app. Options of run-device (run-device --help), for
# example make run ARGS="--script demo.txt"; what follows "--" goes to the app.
run: deps build
	$(BUILD_DIR)/device/runner/run-device $(ARGS)

clean:
	rm -rf $(BUILD_DIR)

# The emitter and capture benchmarks, the home screen's (every wallpaper bundle built, through the
# host's own path) and the demo screen's; figures on standard output. Built as a Release build of
# its own (BENCH_DIR), whatever the build type of BUILD_DIR.
BENCH_DIR ?= build-release
.PHONY: bench
bench:
	test -f $(BENCH_DIR)/CMakeCache.txt || cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target emitter_bench capture_bench home_bench demo_bench \
	  BrenquilBundle HalvenorBundle MurdelleBundle OstrelidBundle TovarineBundle
	$(BENCH_DIR)/bench/emitter/EmitterBench.bundle/emitter_bench
	$(BENCH_DIR)/bench/capture/capture_bench
	$(BENCH_DIR)/bench/home/home_bench
	$(BENCH_DIR)/bench/demo/demo_bench

# Fuzzing (fuzz/): builds the harnesses with clang and the sanitizers in build-fuzz/ and runs each
# for FUZZ_SECONDS (60 by default), FUZZ_JOBS at once (the cores, at most 4); FUZZ="image guide"
# runs only those. The corpus each harness grows is kept in build-fuzz/fuzz/corpus/ for the next run.
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	scripts/fuzz --seconds $(FUZZ_SECONDS) $(if $(FUZZ_JOBS),--jobs $(FUZZ_JOBS)) $(FUZZ)
