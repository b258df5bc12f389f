# make run  : installs what is missing, builds the programs, creates the practice databases on first use, starts kavio_2000
# make test : installs what is missing, builds everything (tests and benchmarks too), runs every test headless
BUILD  ?= build
JOBS   ?= $(shell nproc)
PROGRAMS = $(BUILD)/bin
# What `make run` needs: the five programs and kavio_apicrypt, the workstation's helper that calls
# the encipher library; their help pages, the click sound and their alternative names come with them.
PROGRAM_TARGETS = kavio_2000 kavio_apicrypt calendrier Kavio_secretariat statistiques kavio_install

.PHONY: run test deps configure programs build clean

run: programs
	$(PROGRAMS)/kavio_install --if-absent
	cd $(PROGRAMS) && ./kavio_2000

test: build
	tools/run-tests.sh $(BUILD)

deps:
	@tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)
