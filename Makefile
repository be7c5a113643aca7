# make        build the programs into build/bin/
# make test   build and run every test, normally (the programs on platform/linux,
#             without the C library, on x86-64) and under ASan and UBSan (on
#             platform/posix, the C library, with the speed paths off:
#             TX_SPEED_PATHS=OFF; and again with them on, make test-asan-vectors),
#             the end-to-end tables inside DOSBox
#             (make test-dos) and under wine's cmd (make test-windows), and the
#             package and archive checks
# make demo   build and run examples/demo.sh
# make bench  compare the filters with the standard tools
# make bench-dos  time the DOS programs in DOSBox against the least DOS line filter
# make dos    build the DOS programs into build/dos/ (platform/dos/dos.mk)
# make demo-dos  run examples/DEMO.BAT in DOSBox
# make fuzz   build everything with clang and run each fuzz harness FUZZ_SECONDS
#             (FUZZ_JOBS processes at a time); new inputs go to build-fuzz/corpus/,
#             crashes to build-fuzz/crashes/ (copy one into fuzz/crashes/<harness>/
#             and make test replays it from then on)
# make readme         write the README's size and performance tables from the build
#                     (make, make dos, make windows) and from bench/RESULTS.md
# make test-docs      the README's tables are those, and every shell session of the
#                     README and of the manual pages prints what they show (part of
#                     make test)
# make windows        cross-build the Windows programs into build/windows/
# make test-windows   run the tables and batch-file tests under wine's cmd
# make demo-windows   run examples/DEMO.BAT under wine's cmd
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The tests, the pages, the archives and the demo feed and expect DOS text: a request
# for Unix text in the caller's environment does not reach them.
unexport TX_TEXT
FUZZ_SECONDS ?= 180
FUZZ_JOBS ?= 2
# The harnesses, as fuzz/CMakeLists.txt names them.
FUZZERS = $(shell sed -n 's/^set(TX_FUZZERS \(.*\))$$/\1/p' fuzz/CMakeLists.txt)

# A tool a target needs: its Debian package installed when root, else named.
TX_NEED = tx_root=$(CURDIR) && . "$$tx_root/scripts/common.sh" && tx_need

# The DOS images the DOS run of the tables reads.
DOS_BIN ?= build/dos

.PHONY: all shells test test-normal test-asan test-asan-vectors test-dos dos dosbox demo bench fuzz clean windows test-windows demo-windows readme test-docs

all:
	@$(TX_NEED) make cmake:cmake
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

test: test-normal test-asan test-asan-vectors test-dos test-windows test-docs

test-normal: all shells
	cd build && ctest --output-on-failure -j $(JOBS) -LE 'dos|windows|docs'

test-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTX_SANITIZE=ON -DTX_SPEED_PATHS=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) -LE 'dos|windows|docs'

# The same with the speed paths on: what the kernels read and write behind the bytes
# they take is checked against the buffers and texts that hold them.
test-asan-vectors:
	cmake -S . -B build-asan-vectors -DCMAKE_BUILD_TYPE=Debug -DTX_SANITIZE=ON -DTX_SPEED_PATHS=ON >/dev/null
	cmake --build build-asan-vectors -j $(JOBS)
	cd build-asan-vectors && ctest --output-on-failure -j $(JOBS) -LE 'dos|windows|docs'

# The tables and the DOS-only batch files inside DOSBox, one start per table.
test-dos: dos dosbox all
	cd build && TX_DOS_BIN_DIR=$(abspath $(DOS_BIN)) ctest --output-on-failure -j $(JOBS) -L dos

dosbox:
	@$(TX_NEED) "make test-dos" dosbox:dosbox

# The read-only-variable test of txassign.sh runs in every shell that is installed;
# as root the ones missing are installed first, and a failed install only skips them.
shells:
	@$(TX_NEED) "the shell-function tests" zsh:zsh mksh:mksh busybox:busybox || \
	  echo "test: the rows of the shells that are missing are skipped" >&2

demo: all
	sh examples/demo.sh build/bin

# The README's generated tables read the three builds; the sessions run the Linux one.
readme: all dos windows
	sh tools/readme.sh write README.md build/bin $(DOS_BIN) build/windows bench/RESULTS.md

test-docs: all dos windows
	cd build && TX_DOS_BIN_DIR=$(abspath $(DOS_BIN)) ctest --output-on-failure -j $(JOBS) -L docs

include packaging/packaging.mk

bench: all
	bash bench/run.sh build/bin

fuzz:
	@$(TX_NEED) "make fuzz" clang++:clang
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DTX_SANITIZE=ON -DTX_FUZZ=ON -DTX_TESTS=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	@for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$f build-fuzz/crashes/$$f || exit 1; \
	  echo "== fuzz_$$f for $(FUZZ_SECONDS) s"; \
	  build-fuzz/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -fork=$(FUZZ_JOBS) \
	    -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/$$f/ \
	    build-fuzz/corpus/$$f fuzz/corpus/$$f 2>build-fuzz/fuzz_$$f.log || \
	    { tail -40 build-fuzz/fuzz_$$f.log; exit 1; }; \
	  grep -E '^#[0-9]+: cov' build-fuzz/fuzz_$$f.log | tail -1; \
	done

windows:
	@$(TX_NEED) "make windows" x86_64-w64-mingw32-g++:g++-mingw-w64-x86-64
	cmake -S . -B build/windows-cmake -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/win32/toolchain.cmake -DTX_OUTPUT_DIR=$(CURDIR)/build/windows >/dev/null
	cmake --build build/windows-cmake -j $(JOBS)

# The toolchain and wine are checked (and installed as root) before the build.
test-windows: all dos
	sh tests/windows/run.sh build $(JOBS) --prepare
	$(MAKE) windows
	sh tests/windows/run.sh build $(JOBS)

demo-windows: windows
	sh tests/windows/demo.sh run

clean:
	rm -rf build build-asan build-asan-vectors build-fuzz

include platform/dos/dos.mk
include bench/dos/bench.mk
