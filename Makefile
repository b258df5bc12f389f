# make run  : installs what is missing, builds, creates the practice databases on first use, starts kavio_2000
# make test : installs what is missing, builds, runs every test headless
BUILD  ?= build
JOBS   ?= $(shell nproc)
PROGRAMS = $(BUILD)/bin

.PHONY: run test deps build clean

run: build
	$(PROGRAMS)/kavio_install --if-absent
	cd $(PROGRAMS) && ./kavio_2000

test: build
	tools/run-tests.sh $(BUILD)

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)
