# Two build trees: the Windows product and its tests (run under Wine), and a native build of the
# portable code with sanitizers. Every target does its own set-up.
BUILD ?= build
WIN := $(BUILD)/win
NATIVE := $(BUILD)/native
FUZZ := $(BUILD)/fuzz
BENCH := $(BUILD)/bench
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1

.PHONY: all build test demo fuzz bench bootstrap configure clean

all: build

bootstrap:
	@bash scripts/bootstrap

$(WIN)/build.ninja: bootstrap
	@deps=$$(bash scripts/deps) && \
	cmake -S . -B $(WIN) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZELVAN_DEPS_PREFIX=$$deps >/dev/null

$(NATIVE)/build.ninja: bootstrap
	@cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

configure: $(WIN)/build.ninja $(NATIVE)/build.ninja

build: configure
	cmake --build $(WIN) -j $(JOBS)
	cmake --build $(NATIVE) -j $(JOBS)

test: build
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)
	cd $(WIN) && ctest --output-on-failure -j $(JOBS)

# Fuzzing: clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: bootstrap
	@cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZELVAN_FUZZ=ON >/dev/null
	cmake --build $(FUZZ) -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash tests/fuzz/run $(FUZZ)

# Benchmarks: an optimised native build without sanitizers.
bench: bootstrap
	@cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVAN_SANITIZE=OFF -DZELVAN_BENCH=ON >/dev/null
	cmake --build $(BENCH) -j $(JOBS)
	bash tests/bench/run $(BENCH)

demo: build
	@bash scripts/demo $(WIN)

clean:
	rm -rf $(BUILD)
