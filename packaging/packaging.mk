# The packages, included by the top Makefile; every path is relative to the top of
# the tree.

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

# make test checks the archives too.
test: test-dist
