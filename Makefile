# make run  : installs what is missing, builds the programs, creates the practice databases on first use, starts kavio_2000
# make test : installs what is missing, builds everything (programs, tests and benchmarks) with
#             AddressSanitizer and UndefinedBehaviorSanitizer in a build of its own (build-asan, the
#             "asan" preset), runs every test headless; the first memory fault or undefined
#             operation fails its test
# make build: everything without the sanitizers, in the programs' build (build)
BUILD  ?= build
TEST_BUILD = build-asan
JOBS   ?= $(shell nproc)
# Rebuilds reuse what was compiled before when ccache is there (precompiled headers included).
LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_SLOPPINESS = pch_defines,time_macros,include_file_mtime,include_file_ctime
PROGRAMS = $(BUILD)/bin
# What `make run` needs: the five programs and kavio_apicrypt, the workstation's helper that calls
# the encipher library; their help pages, the click sound and their alternative names come with them.
PROGRAM_TARGETS = kavio_2000 kavio_apicrypt calendrier Kavio_secretariat statistiques kavio_install

.PHONY: run test deps configure programs build clean

run: programs
	$(PROGRAMS)/kavio_install --if-absent
	cd $(PROGRAMS) && ./kavio_2000

# Qt keeps global objects to the end of a program: leaks are not looked for. The build lists each
# test program's tests by running it, so the options hold there too.
test: export ASAN_OPTIONS = detect_leaks=0
test: export UBSAN_OPTIONS = print_stacktrace=1
test: deps
	cmake --preset asan $(LAUNCHER) >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	tools/run-tests.sh $(TEST_BUILD)

deps:
	@tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
