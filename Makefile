# Thin wrapper over CMake: make, make test, make demo, make install PREFIX=...
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# WERROR=1 in the environment (as CI sets it) turns warnings into errors.
ifneq ($(WERROR),)
CMAKE_FLAGS += -DWERROR=ON
endif

.PHONY: all build test demo install clean bench bench-build bench-micro bench-scale

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@scripts/demo $(CURDIR)/$(BUILD)/bin

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Benchmarks in a build tree of their own (so that make test never builds
# them): the micro benchmarks against double and MPFR, then bench/scale.sh.
BENCH_BUILD ?= $(BUILD)/bench-tree

$(BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBENCH=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)

bench-build: $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS)

bench-micro: bench-build
	$(BENCH_BUILD)/bench/micro_bench

bench-scale: bench-build
	bench/scale.sh $(BENCH_BUILD)

bench: bench-micro bench-scale

clean:
	rm -rf $(BUILD)
