# The DOS build: `make dos` makes build/dos/TX*.EXE, real-mode .EXE programs for a
# 386 or later, with the Debian g++ in 16-bit mode and no C library. Included by the
# top Makefile; every path is relative to the top of the tree.
DOS_OUT := build/dos
DOS_OBJ := $(DOS_OUT)/obj
DOS_CXX ?= g++
DOS_AS ?= as
DOS_LD ?= ld
DOS_OBJCOPY ?= objcopy

# The core's flags (lib/core.flags) and those of 16-bit code without a C library.
# Block copies and fills of unknown size go four bytes a string step (rep_4byte): the
# processor has no vectors, and each step of a string instruction costs as one.
DOS_CORE_FLAGS := $(shell sed '/^\#/d' lib/core.flags)
DOS_CXXFLAGS := -m16 -march=i386 -Os -std=c++20 -ffreestanding $(DOS_CORE_FLAGS) \
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-pie \
    -fno-stack-protector -fno-delete-null-pointer-checks -ffunction-sections -fdata-sections \
    -mpreferred-stack-boundary=2 -mstringop-strategy=rep_4byte -Wall -Wextra -Werror \
    -I. -Iplatform/dos
DOS_LDFLAGS := -m elf_i386 -nostdlib --no-warn-rwx-segments --gc-sections --defsym=__psp=0

DOS_LIB := $(sort $(wildcard lib/*.cpp lib/x86/*.cpp))
# The system layer with what the layers share, an archive: a program takes the parts
# it calls.
DOS_PLATFORM := $(sort $(wildcard platform/dos/*.cpp platform/common/*.cpp))

# The programs, from commands/programs.list: NAME:Name:folder:version:stack:limit each.
DOS_ROWS := $(shell awk '!/^\#/ && NF == 6 { print toupper($$1) ":" $$1 ":" $$2 ":" $$4 ":" $$5 ":" $$6 }' \
    commands/programs.list)
DOS_PROGRAMS := $(foreach r,$(DOS_ROWS),$(firstword $(subst :, ,$(r))))
dos_field = $(word $(2),$(subst :, ,$(filter $(1):%,$(DOS_ROWS))))
$(foreach p,$(DOS_PROGRAMS),$(if $(wildcard $(call dos_field,$(p),3)/*.cpp),,\
    $(error commands/programs.list: $(p): no sources in $(call dos_field,$(p),3))))
# A program's own sources: every .cpp file of its folder.
dos_sources = $(sort $(wildcard $(call dos_field,$(1),3)/*.cpp))

dos_obj = $(patsubst %.cpp,$(DOS_OBJ)/%.o,$(1))
DOS_EXES := $(patsubst %,$(DOS_OUT)/%.EXE,$(DOS_PROGRAMS))

.PHONY: dos dos-toolchain demo-dos

dos: dos-toolchain $(DOS_EXES)
	@for f in $(DOS_EXES); do printf '%-24s %6s bytes\n' $$f $$(stat -c %s $$f); done

# The compiler must accept 16-bit code for the 386.
dos-toolchain:
	@command -v $(DOS_CXX) >/dev/null && command -v $(DOS_LD) >/dev/null && \
	    command -v $(DOS_OBJCOPY) >/dev/null || \
	    { echo "make dos needs g++ and binutils (apt-get install g++ binutils)" >&2; exit 1; }
	@echo 'int f(){return 0;}' | $(DOS_CXX) -m16 -march=i386 -ffreestanding -x c++ -c -o /dev/null - 2>/dev/null || \
	    { echo "make dos: $(DOS_CXX) cannot build 16-bit i386 code (-m16 -march=i386); use the Debian g++" >&2; exit 1; }

$(DOS_OBJ)/%.o: %.cpp | dos-toolchain
	@mkdir -p $(dir $@)
	@echo "dos: compiling $<"
	@$(DOS_CXX) $(DOS_CXXFLAGS) $(DOS_PROGRAM_DEFS) -MMD -MP -c -o $@ $<

$(DOS_OBJ)/%.o: %.S | dos-toolchain
	@mkdir -p $(dir $@)
	@$(DOS_AS) --32 -o $@ $<

$(DOS_OUT)/platform.a: $(call dos_obj,$(DOS_PLATFORM))
	@rm -f $@
	@ar rcs $@ $^

# dos_image(NAME, OBJECTS, STACK, LIMIT, DIR): DIR/NAME.EXE, the start-up code, the
# objects and what they call of the layer's archive, with STACK bytes of stack. The
# ELF keeps the map and the symbols for measuring; the .EXE is its header and image,
# at most LIMIT bytes.
DOS_CRT0 := $(DOS_OBJ)/platform/dos/crt0.o
define dos_image
$(5)/$(1).elf: $(DOS_CRT0) $(2) $(DOS_OUT)/platform.a platform/dos/dos.ld
	@mkdir -p $(5)
	@echo "dos: linking $(1).EXE"
	@$(DOS_LD) $(DOS_LDFLAGS) --defsym=__stack_size=$(3) -T platform/dos/dos.ld \
	    -Map=$(5)/$(1).map -o $$@ $(DOS_CRT0) $(2) $(DOS_OUT)/platform.a
$(5)/$(1).EXE: $(5)/$(1).elf
	@$(DOS_OBJCOPY) -O binary $$< $$@.tmp
	@size=$$$$(stat -c %s $$@.tmp); limit=$(4); \
	    [ $$$$size -le $$$$limit ] || { echo "$(1).EXE: $$$$size bytes, above $$$$limit" >&2; rm -f $$@.tmp; exit 1; }
	@mv $$@.tmp $$@
endef

# A program, at most the limit of its row; its own sources learn its name and version.
define dos_program
$(call dos_obj,$(call dos_sources,$(1))): DOS_PROGRAM_DEFS := \
    -DTX_NAME='"$(call dos_field,$(1),2)"' -DTX_VERSION='"$(call dos_field,$(1),4)"'
$(call dos_obj,$(call dos_sources,$(1))): commands/programs.list
$(call dos_image,$(1),$(call dos_obj,$(call dos_sources,$(1)) $(DOS_LIB)),$(call dos_field,$(1),5),$(call dos_field,$(1),6),$(DOS_OUT))
endef
$(foreach p,$(DOS_PROGRAMS),$(eval $(call dos_program,$(p))))

# The DOS side of the DOS tests, into build/dos/tools/: RUNX runs one table row, KEYS
# fills the keyboard buffer, PROBE is the child of the runner's own rows, ENVSIZE
# forges the size in the header of the batch file's environment.
DOS_TOOLS_OUT := $(DOS_OUT)/tools
DOS_TOOLS := RUNX KEYS PROBE ENVSIZE
DOS_TOOL_SRC_RUNX := tests/dos/runx.cpp tests/dos/guards.S
DOS_TOOL_SRC_KEYS := tests/dos/keys.cpp
DOS_TOOL_SRC_PROBE := tests/dos/probe.cpp
DOS_TOOL_SRC_ENVSIZE := tests/dos/envsize.cpp
DOS_TOOL_EXES := $(patsubst %,$(DOS_TOOLS_OUT)/%.EXE,$(DOS_TOOLS))
dos_tool_obj = $(patsubst %.S,$(DOS_OBJ)/%.o,$(patsubst %.cpp,$(DOS_OBJ)/%.o,$(1)))
$(foreach t,$(DOS_TOOLS),$(eval $(call dos_image,$(t),$(call dos_tool_obj,$(DOS_TOOL_SRC_$(t))),2048,16384,$(DOS_TOOLS_OUT))))
dos: $(DOS_TOOL_EXES)

-include $(shell find $(DOS_OBJ) -name '*.d' 2>/dev/null)

# The demo batch file, run in DOSBox in a fresh directory beside the programs; its
# results file is shown afterwards.
demo-dos: dos
	@dir=$$(mktemp -d) && trap 'rm -rf "$$dir"' EXIT && \
	    cp $(DOS_EXES) examples/DEMO.BAT "$$dir"/ && \
	    sh platform/dos/dosbox.sh "$$dir" DEMO.BAT 60 && \
	    tr -d '\r' < "$$dir"/DEMO.OUT
