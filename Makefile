# Thin wrapper over CMake: `make`, `make run`, `make test`, `make install`, `make deb`, `make pictures`;
# `make test-asan` runs the tests built with AddressSanitizer and UndefinedBehaviorSanitizer, `make fuzz`
# builds and runs the fuzz targets.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Where `make install` puts PLIXA (bin/, libexec/plixa/, share/man/, share/doc/plixa/); DESTDIR, when
# given, is put in front of every path, as for a staged install.
PREFIX ?= /usr/local

.PHONY: all deps configure run test test-asan fuzz bench install deb pictures clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# Installs what the machine lacks (compilers, CMake, ncursesw, Nettle, zlib, libpng, GoogleTest, Benchmark, tmux).
deps: $(BUILD)/.deps-ok
$(BUILD)/.deps-ok: scripts/install-deps.sh
	@mkdir -p $(BUILD)
	sh scripts/install-deps.sh
	@touch $@

configure: deps
	@test -f $(BUILD)/build.ninja -o -f $(BUILD)/Makefile || cmake -S . -B $(BUILD) -G "$(GENERATOR)"

run: all
	@if [ -x $(BUILD)/plixa ] && [ -x $(BUILD)/plixaobj ]; then ./$(BUILD)/plixa; else ./$(BUILD)/toolkit-demo; fi

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@test -f $(ASAN_BUILD)/build.ninja -o -f $(ASAN_BUILD)/Makefile || cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" -DPLIXA_SANITIZE=ON -DPLIXA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS)

# Each fuzz target runs for FUZZ_SECONDS; see scripts/fuzz.sh.
fuzz: deps
	FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) sh scripts/fuzz.sh $(FUZZ_SECONDS)

bench: all
	@for b in $(BUILD)/bench/bench_*; do [ -x $$b ] && $$b; done

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The Debian package, in $(BUILD): install it with `sudo apt install ./$(BUILD)/plixa_*.deb`.
deb: all
	cd $(BUILD) && cpack -G DEB

# The pictures in docs/, made from the real forms and the real saver.
pictures: all
	cmake --build $(BUILD) --target pictures

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
