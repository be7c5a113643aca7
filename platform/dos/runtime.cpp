// The few functions that g++ may call on its own in a program without a C library.
#include "platform/common/block_runtime.h"
