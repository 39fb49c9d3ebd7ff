#ifndef TSVEDIT_COMPOSE_STITCH_STATE_H
#define TSVEDIT_COMPOSE_STITCH_STATE_H
/* State of AutoStitch, embedded in the EditorContext. */

struct StitchState {};

#endif
