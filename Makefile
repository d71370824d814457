# make run: install what is missing, build, start the game.
# make test: install what is missing, build and run every test, then the same under ASan and UBSan.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: deps configure build run test test-asan bench format clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DBUSTLEWORK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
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
	@for b in $(BUILD)/bench_*; do echo "== $$b"; ./$$b; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
