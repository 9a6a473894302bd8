# Two commands do all the set-up on a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
THREAD_BUILD ?= build-threads
# The programs whose tests run several threads of their own.
THREAD_TESTS ?= host_kernel_tests host_user_tests host_wave_tests host_inet_tests base_tests audio_tests gui_runtime_tests player_tests player_main_pocketpc5_tests
# The programs whose tests go through the window system, run again by test-sdl in SDL windows.
SDL_TESTS ?= gui_runtime gui_forms gui_controls gui_menus player
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test test-sdl run test-sanitize test-threads fuzz bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --no-tests=error

# The window system's tests once more, with the screen in SDL windows of one virtual display.
test-sdl: build
	MELORAN_TEST_DISPLAY=sdl xvfb-run -a -s "-screen 0 1600x1200x24" \
	  ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --no-tests=error \
	  -L '^($(shell echo $(SDL_TESTS) | tr ' ' '|'))'

# ARGS is the player's command line, e.g. ARGS='"\My Documents\Sunrise.mp3"'; host settings such as
# CEHOST_DEVICE=smartphone CEHOST_SCREEN=176x220 may be given beside it.
run: build
	cmake --build $(BUILD) --target demo-device
	data/demo/run.sh $(BUILD) $(ARGS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMELORAN_SANITIZE=ON -DMELORAN_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) -j $(JOBS) --output-on-failure --no-tests=error

test-threads: deps
	cmake -S . -B $(THREAD_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMELORAN_TSAN=ON -DMELORAN_BENCH=OFF
	cmake --build $(THREAD_BUILD) -j $(JOBS) --target $(THREAD_TESTS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir $(THREAD_BUILD) -j $(JOBS) --output-on-failure --no-tests=error \
	  -L '^($(shell echo $(THREAD_TESTS) | tr ' ' '|'))$$'

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMELORAN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(THREAD_BUILD) $(FUZZ_BUILD)
