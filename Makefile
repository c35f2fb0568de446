# GRANULOG: the two commands a newcomer needs are `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run standin test check bench fuzz install package clean bootstrap format

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/CMakeCache.txt: | bootstrap
	@mkdir -p $(BUILD)
	@echo "configuring $(BUILD)/ (log: $(BUILD)/configure.log) ..."
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >$(BUILD)/configure.log 2>&1 || \
	  { cat $(BUILD)/configure.log; rm -f $(BUILD)/CMakeCache.txt; echo "cmake could not configure $(BUILD)/ (log above)" >&2; exit 1; }

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Runs the program on the demo data in a scratch folder, so that a demo run
# never writes into the repository. Builds the program alone, not the tests,
# quietly: the build's own lines go to $(BUILD)/make-run.log, shown when the
# build fails. TUBE=30 starts with the 30 micron capture as MSII.DAT.
TUBE ?= 200
run: bootstrap $(BUILD)/CMakeCache.txt
	@case "$(TUBE)" in 200|30) ;; *) echo "make run: TUBE is 200 or 30, not '$(TUBE)'" >&2; exit 2;; esac
	@echo "building granulog in $(BUILD)/ (log: $(BUILD)/make-run.log) ..."
	@cmake --build $(BUILD) -j $(JOBS) --target granulog >$(BUILD)/make-run.log 2>&1 || \
	  { cat $(BUILD)/make-run.log; echo "make run: the build failed (log above, in $(BUILD)/make-run.log)" >&2; exit 1; }
	@rm -rf $(BUILD)/demo-run
	@cp -r demo $(BUILD)/demo-run
	@if [ "$(TUBE)" = 30 ]; then cp demo/MSII_30.DAT $(BUILD)/demo-run/MSII.DAT; fi
	@echo "starting granulog in $(BUILD)/demo-run/ (MSII.DAT: the $(TUBE) micron tube's capture)"
	@cd $(BUILD)/demo-run && ../granulog

# The instrument stand-in of tools/, for trying the serial path.
standin: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target instrument_standin

# Every test: the fast ones (the libraries, the tools) and the slow ones
# that drive the whole program at a terminal.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The fast tests alone, for the edit-build-test loop.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L fast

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
