# The DOS benchmark: `make bench-dos` times the DOS programs inside DOSBox against
# the least DOS line filter and writes bench/dos/RESULTS.md (bench/dos/run.sh). Its
# two helpers are built as the programs are (platform/dos/dos.mk, included first):
# the yardstick with the commands' stack, the timer with a small one, so that the
# programs it starts get the memory.
BENCH_DOS_OUT := $(DOS_OUT)/bench

.PHONY: bench-dos

# image, source, stack
define bench_dos_image
$(BENCH_DOS_OUT)/$(1).EXE: $(DOS_OBJ)/crt0.o $(call dos_obj,$(2) platform/dos/runtime.cpp) platform/dos/dos.ld
	@mkdir -p $$(dir $$@)
	@echo "dos: linking bench $(1).EXE"
	@$(DOS_LD) $(DOS_LDFLAGS) --defsym=__stack_size=$(3) -T platform/dos/dos.ld \
	    -Map=$(BENCH_DOS_OUT)/$(1).map -o $(BENCH_DOS_OUT)/$(1).elf $(DOS_OBJ)/crt0.o \
	    $(call dos_obj,$(2) platform/dos/runtime.cpp)
	@$(DOS_OBJCOPY) -O binary $(BENCH_DOS_OUT)/$(1).elf $$@
endef
$(eval $(call bench_dos_image,FLOOR,bench/dos/floor.cpp,$(DOS_STACK)))
$(eval $(call bench_dos_image,TIMER,bench/dos/timer.cpp,2048))

bench-dos: dos dosbox $(BENCH_DOS_OUT)/FLOOR.EXE $(BENCH_DOS_OUT)/TIMER.EXE
	bash bench/dos/run.sh $(DOS_OUT) $(BENCH_DOS_OUT)
