#ifndef TSVEDIT_COMPOSE_BALANCE_STATE_H
#define TSVEDIT_COMPOSE_BALANCE_STATE_H
/* State of exposure balance, embedded in the EditorContext. */

struct BalanceState {};

#endif
