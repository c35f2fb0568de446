# GRANULOG: the two commands a newcomer needs are `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run standin test bench fuzz install package clean bootstrap format

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Runs the program on the demo data in a scratch folder, so that a demo run
# never writes into the repository. Builds the program alone, not the tests.
run: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target granulog
	rm -rf $(BUILD)/demo-run
	cp -r demo $(BUILD)/demo-run
	cd $(BUILD)/demo-run && ../granulog

# The instrument stand-in of tools/, for trying the serial path.
standin: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target instrument_standin

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: bootstrap
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DGRANULOG_BENCH=ON -DGRANULOG_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/bench-table $(BUILD)-bench/bench

fuzz: bootstrap
	scripts/fuzz $${FUZZ_SECONDS:-60}

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

package: build
	cd $(BUILD) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
