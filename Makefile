# Thin wrapper over CMake: `make`, `make run`, `make test`, `make install`, `make uninstall`, `make deb`,
# `make pictures`; `make test-asan` runs the tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, `make fuzz` builds and runs the fuzz targets. Each installs the Debian
# packages it needs first (scripts/install-deps.sh): `make` only what the build needs.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Where `make install` puts PLIXA (bin/, libexec/plixa/, share/man/, share/doc/plixa/); DESTDIR, when
# given, is put in front of every path, as for a staged install.
PREFIX ?= /usr/local

.PHONY: all deps configure run test test-asan fuzz bench install uninstall deb pictures clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# Installs the Debian packages a part needs when the machine lacks them; deps is the build's.
deps: $(BUILD)/.deps-build
$(BUILD)/.deps-%: scripts/install-deps.sh
	@mkdir -p $(BUILD)
	sh scripts/install-deps.sh $*
	@touch $@
# One apt-get at a time, the build's first.
$(BUILD)/.deps-test $(BUILD)/.deps-bench $(BUILD)/.deps-deb $(BUILD)/.deps-fuzz: | $(BUILD)/.deps-build

# The tests and the benchmarks are built when their libraries were there at the first configure;
# a target that needs them switches them on.
configure: deps
	@test -f $(BUILD)/build.ninja -o -f $(BUILD)/Makefile || cmake -S . -B $(BUILD) -G "$(GENERATOR)"
switch-on = grep -qx '$(1):BOOL=ON' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -D$(1)=ON

run: all
	@if [ -x $(BUILD)/plixa ] && [ -x $(BUILD)/plixaobj ]; then ./$(BUILD)/plixa; else ./$(BUILD)/toolkit-demo; fi

# The tests build the benchmarks too (one round of the start-up benchmark is a test).
test: configure $(BUILD)/.deps-test
	@$(call switch-on,PLIXA_TESTS)
	@$(call switch-on,PLIXA_BENCH)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-asan: deps $(BUILD)/.deps-test
	@test -f $(ASAN_BUILD)/build.ninja -o -f $(ASAN_BUILD)/Makefile || cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" -DPLIXA_SANITIZE=ON -DPLIXA_TESTS=ON -DPLIXA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure --no-tests=error -j $(JOBS)

# Each fuzz target runs for FUZZ_SECONDS; see scripts/fuzz.sh.
fuzz: deps $(BUILD)/.deps-fuzz
	FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) sh scripts/fuzz.sh $(FUZZ_SECONDS)

bench: configure $(BUILD)/.deps-bench
	@$(call switch-on,PLIXA_BENCH)
	cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench/bench_*; do [ -x $$b ] && $$b; done

# Installs into DESTDIR + PREFIX and keeps a manifest of that prefix in $(BUILD), which
# `make uninstall` with the same PREFIX (and DESTDIR) reads: see scripts/install-tree.sh.
install: all
	DESTDIR="$(DESTDIR)" sh scripts/install-tree.sh install $(BUILD) "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" sh scripts/install-tree.sh uninstall $(BUILD) "$(PREFIX)"

# The Debian package, in $(BUILD): install it with `sudo apt install ./$(BUILD)/plixa_*.deb`.
deb: all $(BUILD)/.deps-deb
	cd $(BUILD) && cpack -G DEB

# The pictures in docs/, made from the real forms and the real saver.
pictures: all
	cmake --build $(BUILD) --target pictures

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
