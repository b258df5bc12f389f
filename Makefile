# make run  : installs what is missing, builds the programs, creates the practice databases on first use, starts kavio_2000
# make test : installs what is missing, builds everything (tests and benchmarks too), runs every test headless
# make test-sanitized : the same in a build of its own (build-asan) made with AddressSanitizer and
#             UndefinedBehaviorSanitizer; the first memory fault or undefined operation fails its test
BUILD  ?= build
JOBS   ?= $(shell nproc)
SANITIZED_BUILD ?= build-asan
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined
# Rebuilds reuse what was compiled before when ccache is there.
LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
PROGRAMS = $(BUILD)/bin
# What `make run` needs: the five programs and kavio_apicrypt, the workstation's helper that calls
# the encipher library; their help pages, the click sound and their alternative names come with them.
PROGRAM_TARGETS = kavio_2000 kavio_apicrypt calendrier Kavio_secretariat statistiques kavio_install

.PHONY: run test test-sanitized deps configure programs build clean

run: programs
	$(PROGRAMS)/kavio_install --if-absent
	cd $(PROGRAMS) && ./kavio_2000

test: build
	tools/run-tests.sh $(BUILD)

# Qt keeps global objects to the end of a program: leaks are not looked for. The build lists each
# test program's tests by running it, so the options hold there too.
test-sanitized: export ASAN_OPTIONS = detect_leaks=0
test-sanitized: export UBSAN_OPTIONS = print_stacktrace=1
test-sanitized: deps
	cmake -S . -B $(SANITIZED_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" >/dev/null
	cmake --build $(SANITIZED_BUILD) -j $(JOBS)
	tools/run-tests.sh $(SANITIZED_BUILD)

deps:
	@tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD)
