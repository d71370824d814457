# make run: install what is missing, build the game, its tools and its data (not the tests), start it.
# make test: install what is missing, build and run every test, then the same under ASan and UBSan.
# make fuzz: install clang, build the fuzz targets with libFuzzer and run each for FUZZ_SECONDS.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
FUZZ_TARGETS ?=

.PHONY: deps configure build run test test-asan bench fuzz format clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DBUSTLEWORK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target game
	./$(BUILD)/bustlework

test: deps
	@cmake -S . -B $(BUILD) -G Ninja -DBUSTLEWORK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DBUSTLEWORK_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DBUSTLEWORK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@status=0; \
	echo "== tests"; \
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure || status=1; \
	echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"; \
	ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure || status=1; \
	exit $$status

bench: build
	@bash scripts/install-deps.sh --bench
	@for b in $(BUILD)/bench_*; do echo "== $$b"; ./$$b; done

fuzz: deps
	@bash scripts/install-deps.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUSTLEWORK_SANITIZE=ON -DBUSTLEWORK_FUZZ=ON \
		-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
