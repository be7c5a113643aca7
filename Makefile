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

include packaging/packaging.mk

bench: all
	bash bench/run.sh build/bin

clean:
	rm -rf build build-asan
