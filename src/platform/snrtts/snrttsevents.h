#ifndef SNRTTS_EVENTS_H
#define SNRTTS_EVENTS_H
/* The events the speech module posts to the receiver given to SNR_Say, as
 * offsets from QEvent::User (1000). While an utterance sounds they come in
 * this order: open, one step per word, close. Plain C so that any module or
 * stand-in can share the numbers. */

/* The utterance has started to sound. */
#define SNRTTS_EVENT_OPEN 0x3BB
/* One word step: the next word of the text begins to sound. */
#define SNRTTS_EVENT_STEP 0x3BD
/* The utterance has ended, normally or by SNR_Stop. */
#define SNRTTS_EVENT_CLOSE 0x3BC

/* QEvent::User, the base the offsets above are added to. */
#define SNRTTS_EVENT_BASE 1000

#endif
