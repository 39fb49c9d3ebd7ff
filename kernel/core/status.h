// Status helpers of the kernel: composite values carry the failing site.
#ifndef KERNEL_STATUS_H
#define KERNEL_STATUS_H

#include "tsv32.h"

// location * 256 + status, the value leaf routines return.
constexpr SvrStatus svr_fail(int location, int status) {
    return location * 256 + status;
}

// What an exported operation passes on of an inner failure.
constexpr SvrStatus svr_low(SvrStatus status) {
    return status & 255;
}

#endif
