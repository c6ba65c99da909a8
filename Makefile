# Thin wrapper over CMake's presets (CMakePresets.json): make, make test,
# make demo, make install PREFIX=... (make help lists the targets).
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# The build tool under CMake need not tell which folders it enters.
MAKEFLAGS += --no-print-directory
# WERROR=1 in the environment (as CI sets it) turns warnings into errors.
ifneq ($(WERROR),)
CMAKE_FLAGS += -DWERROR=ON
endif
SANITIZE_BUILD ?= $(BUILD)/asan
FUZZ_BUILD ?= $(BUILD)/fuzz
BENCH_BUILD ?= $(BUILD)/bench-tree
CROSS_BUILD ?= $(BUILD)/cross
BARE_BUILD ?= $(BUILD)/bare
SECONDS ?= 60

# $(call configure,TREE,PRESET): configures TREE by PRESET when it has no
# cache yet. $(call tested,TREE,PRESET): the same, and again when TREE was
# configured before GoogleTest and GMP were installed (it has no tests).
configure = [ -f $(1)/CMakeCache.txt ] || cmake --preset $(2) -B $(1) $(CMAKE_FLAGS)
tested = $(call configure,$(1),$(2)) && \
  { [ -f $(1)/tests/CTestTestfile.cmake ] || cmake --preset $(2) -B $(1) $(CMAKE_FLAGS); }

.PHONY: all build test demo install uninstall package test-package clean bench bench-build \
  bench-micro bench-scale test-sanitize fuzz test-cross test-bare help

all: build

build:  ## build the programs into BUILD/bin (CMake, Release)
	@$(call configure,$(BUILD),default)
	cmake --build $(BUILD) -j $(JOBS)

# make test and make demo first install what they lack (scripts/install-deps,
# silent when nothing is missing).
test:  ## build and run the unit, end-to-end and terminal tests
	@scripts/install-deps test
	@$(call tested,$(BUILD),default)
	@$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo alone on the screen: the build's lines only when it fails.
demo:  ## build, then run every program once on the bundled examples
	@scripts/install-deps build
	@log=$$(mktemp) && if $(MAKE) build >"$$log" 2>&1; then rm -f "$$log"; \
	  else cat "$$log"; rm -f "$$log"; echo "make demo: the build failed" >&2; exit 1; fi
	@scripts/demo $(CURDIR)/$(BUILD)/bin

install: build  ## install into PREFIX: bin, share/man, share/doc
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what make install put into the same PREFIX, by the list it left
# there; nothing is built.
uninstall:  ## remove what make install put into the same PREFIX
	@cmake -DPREFIX=$(abspath $(PREFIX)) -P cmake/Uninstall.cmake

# The Debian package of what make install installs, built by CPack into
# $(BUILD); test-package checks it and runs the demo from its contents.
package:  ## build the Debian package in BUILD
	@scripts/install-deps package
	cmake --preset package -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@$(MAKE) build
	cd $(BUILD) && cpack -G DEB >cpack.log || { cat cpack.log; exit 1; }
	@echo "package: $$(cat $(BUILD)/package-path.txt)"

test-package: package  ## build the package, check it and run the demo from it
	tests/package_e2e.sh "$$(cat $(BUILD)/package-path.txt)" $(CURDIR)/$(BUILD)/bin

# Benchmarks in a tree of their own (so that make test never builds them):
# the micro benchmarks against double and MPFR, then bench/scale.sh.
MICRO_FLAGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true

bench-build:  ## build the benchmarks only
	@scripts/install-deps dev
	@$(call configure,$(BENCH_BUILD),bench)
	cmake --build $(BENCH_BUILD) -j $(JOBS)

bench-micro: bench-build  ## the micro benchmarks of the arithmetic and the reading
	$(BENCH_BUILD)/bench/micro_bench $(MICRO_FLAGS)

bench-scale: bench-build  ## the programs against the reference reader and the floor
	bench/scale.sh $(BENCH_BUILD)

bench: bench-micro bench-scale  ## bench-micro, then bench-scale (BUILD/bench-tree)

# The whole test suite again under AddressSanitizer and UndefinedBehavior-
# Sanitizer. Every report is written to $(SANITIZE_BUILD)/sanitizer-reports/
# and fails the target, whatever the test that met it made of its exit code.
SANITIZER_REPORTS = $(abspath $(SANITIZE_BUILD))/sanitizer-reports

test-sanitize:  ## the tests under AddressSanitizer and UBSan (BUILD/asan)
	@scripts/install-deps test
	@$(call tested,$(SANITIZE_BUILD),sanitize)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	rm -rf $(SANITIZER_REPORTS) && mkdir -p -m 1777 $(SANITIZER_REPORTS)
	cd $(SANITIZE_BUILD) && status=0 && \
	  { ASAN_OPTIONS=log_path=$(SANITIZER_REPORTS)/asan:detect_leaks=1 \
	    UBSAN_OPTIONS=log_path=$(SANITIZER_REPORTS)/ubsan:print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS) || status=$$?; } && \
	  if [ -n "$$(ls -A $(SANITIZER_REPORTS))" ]; then \
	    echo "sanitizer reports:"; cat $(SANITIZER_REPORTS)/*; status=1; fi && \
	  exit $$status

# libFuzzer targets (clang); each runs for SECONDS seconds from its seed
# corpus in fuzz/corpus/.
fuzz:  ## run every fuzz target SECONDS seconds (BUILD/fuzz)
	@scripts/install-deps dev
	@$(call configure,$(FUZZ_BUILD),fuzz)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	fuzz/run $(FUZZ_BUILD)/bin $(SECONDS)

# The project built for aarch64 and s390x by Debian's cross compilers and
# its unit tests run under qemu-user, then the programs of those builds, and
# the native ones under x86-64 processor models without AVX2 and without
# popcount, compared byte for byte with the native build (tests/cross/run).
test-cross:  ## builds for aarch64 and s390x and x86-64 models, under qemu
	@scripts/install-deps cross
	@$(call tested,$(BUILD),default)
	@$(MAKE) build
	tests/cross/run $(BUILD) $(CROSS_BUILD)

# The README's two commands on a bare Debian system of this machine's own
# release, as a new user at a terminal (tests/bare/run; needs root). The
# system and its downloads are kept for the day in ~/.cache/numcon-bare.
test-bare:  ## make demo and make test on a bare Debian system (root)
	@scripts/install-deps bare
	tests/bare/run $(BARE_BUILD)

clean:  ## remove BUILD
	rm -rf $(BUILD)

# The targets marked with ## and their lines, in the order of this file.
help:  ## this list
	@sed -n 's/^\([a-z-]*\):.*## \(.*\)/\1|\2/p' $(firstword $(MAKEFILE_LIST)) | \
	  while IFS='|' read -r target text; do printf 'make %-16s%s\n' "$$target" "$$text"; done
	@echo 'Settings: BUILD=$(BUILD) PREFIX=$(PREFIX) JOBS=$(JOBS) (parallel jobs) SECONDS=$(SECONDS),'
	@echo '  WERROR=1 (warnings are errors), CMAKE_FLAGS (more for CMake).'
