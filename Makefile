# Two build trees: the Windows product and its tests (run under Wine), and a native build of the
# portable code with sanitizers. Every target does its own set-up.
BUILD ?= build
WIN := $(BUILD)/win
NATIVE := $(BUILD)/native
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all build test demo bootstrap configure clean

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

demo: build
	@bash scripts/demo $(WIN)

clean:
	rm -rf $(BUILD)
