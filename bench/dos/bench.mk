# The DOS benchmark: `make bench-dos` times the DOS programs inside DOSBox against
# the least DOS line filter and writes bench/dos/RESULTS.md (bench/dos/run.sh). Its
# two helpers are built as the programs are (platform/dos/dos.mk, included first):
# the yardstick with the commands' stack, the timer with a small one, so that the
# programs it starts get the memory.
BENCH_DOS_OUT := $(DOS_OUT)/bench

.PHONY: bench-dos

$(eval $(call dos_image,FLOOR,$(call dos_obj,bench/dos/floor.cpp),8192,16384,$(BENCH_DOS_OUT)))
$(eval $(call dos_image,TIMER,$(call dos_obj,bench/dos/timer.cpp),2048,16384,$(BENCH_DOS_OUT)))

bench-dos: dos dosbox $(BENCH_DOS_OUT)/FLOOR.EXE $(BENCH_DOS_OUT)/TIMER.EXE all
	bash bench/dos/run.sh $(DOS_OUT) $(BENCH_DOS_OUT)
