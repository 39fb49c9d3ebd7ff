// The example's resource table: menu, accelerators and dialog, and their numbers.
#ifndef PLATFORM_EXAMPLE_RESOURCES_H
#define PLATFORM_EXAMPLE_RESOURCES_H

#include "tsvplat.h"

enum {
    kMenuMain = 101,
    kCursorTarget = 103, // also the window icon
    kDialogSpeed = 102,
    kCmdMark = 1001,
    kCmdDialog = 1002,
    kCmdExit = 1003,
    kCmdAnimate = 1004,
    kCmdAbout = 1005,
    kCmdOpen = 1006,
    kCmdCopy = 1007,
    kCmdPaste = 1008,
    kCtlSpeed = 2001,
    kCtlSpeedSpin = 2002,
    kCtlProgress = 2003,
    kCtlReverse = 2004,
    kCtlClose = 2005,
    kCtlLabel = 2006,
};

const PlatResources *example_resources();

#endif
