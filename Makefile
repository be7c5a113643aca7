# make        build the programs into build/bin/
# make test   build and run every test, normally and under ASan and UBSan
# make demo   build and run examples/demo.sh
# make bench  compare the filters with the standard tools
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all test test-normal test-asan demo bench clean

all:
	@command -v cmake >/dev/null || { echo "cmake is required" >&2; exit 1; }
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

test: test-normal test-asan

test-normal: all
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTX_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

demo: all
	sh examples/demo.sh build/bin

bench: all
	bash bench/run.sh build/bin

clean:
	rm -rf build build-asan

# make deb   the Debian package build/tx-batch-tools_<version>_<arch>.deb
.PHONY: deb
deb: all
	cmake --build build --target deb

# make dist       the archives build/dist/txtools-dos-<version>.zip and
#                 build/dist/txtools-windows-<version>.zip, from make dos and make
#                 windows (DIST_DOS, DIST_WINDOWS and DIST_DEMO may name other
#                 folders of built programs and another sample batch file)
# make test-dist  unpack both and run a program from each, in DOSBox and wine
DIST_DOS ?= build/dos
DIST_WINDOWS ?= build/windows
DIST_DEMO ?= examples/DEMO.BAT
.PHONY: dist test-dist
dist: all $(if $(filter build/dos,$(DIST_DOS)),dos) $(if $(filter build/windows,$(DIST_WINDOWS)),windows)
	sh packaging/dist.sh build $(DIST_DOS) $(DIST_WINDOWS) $(DIST_DEMO)

test-dist: dist
	sh packaging/check_dist.sh build

# With the DOS and the Windows build in the tree, make test checks the archives too.
ifeq ($(words $(wildcard platform/dos/dos.mk platform/win32/toolchain.cmake)),2)
test: test-dist
endif
