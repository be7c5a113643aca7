# make        build the programs into build/bin/
# make test   build and run every test, normally and under ASan and UBSan
# make demo   build and run examples/demo.sh
# make bench  compare the filters with the standard tools
# make windows        cross-build the Windows programs into build/windows/
# make test-windows   run the tables and batch-file tests under wine's cmd
# make demo-windows   run examples/DEMO.BAT under wine's cmd
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all test test-normal test-asan demo bench clean windows test-windows demo-windows

all:
	@command -v cmake >/dev/null || { echo "cmake is required" >&2; exit 1; }
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

test: test-normal test-asan test-windows

test-normal: all
	cd build && ctest --output-on-failure -j $(JOBS) -LE windows

test-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTX_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) -LE windows

demo: all
	sh examples/demo.sh build/bin

bench: all
	bash bench/run.sh build/bin

windows:
	@command -v x86_64-w64-mingw32-g++ >/dev/null || { echo "make windows needs the mingw-w64 cross compiler: install the Debian package g++-mingw-w64-x86-64" >&2; exit 1; }
	cmake -S . -B build/windows-cmake -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/win32/toolchain.cmake -DTX_OUTPUT_DIR=$(CURDIR)/build/windows >/dev/null
	cmake --build build/windows-cmake -j $(JOBS)

# The toolchain and wine are checked (and installed as root) before the build.
test-windows: all
	sh tests/windows/run.sh build $(JOBS) --prepare
	$(MAKE) windows
	sh tests/windows/run.sh build $(JOBS)

demo-windows: windows
	sh tests/windows/demo.sh run

clean:
	rm -rf build build-asan
