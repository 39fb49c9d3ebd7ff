#ifndef TSVEDIT_COMPOSE_BALANCE_STATE_H
#define TSVEDIT_COMPOSE_BALANCE_STATE_H
/* State of exposure balance, embedded in the EditorContext. */

#include <stdint.h>

struct BalanceState {
    int32_t current; /* the image the dialog shows, independent of curImage */
};

#endif
