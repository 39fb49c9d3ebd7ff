#ifndef TSVEDIT_COMPOSE_SEARCH_GUARD_H
#define TSVEDIT_COMPOSE_SEARCH_GUARD_H
/* Messages keep running while an AutoStitch search runs, so that the windows repaint and the
 * search can be stopped. Whatever would replace, remove or rebuild the pictures the search
 * reads (a new or opened document, an import, a deleted element, undo, a balance, closing the
 * editor) must not run then: its message is held, the search is asked to stop, and the message
 * is posted again once the search has ended, so the command then runs as the user asked. */

#include "app/document.h"

bool SearchRunning(const EditorContext *ctx);
/* Inside the message pump of a running search: a rebuild waits for the search's end. */
bool SearchPumping(const EditorContext *ctx);

/* While a search runs: holds the message for its end, asks it to stop and returns true;
 * otherwise false, and the caller goes on. */
bool HoldWhileSearching(EditorContext *ctx, PlatWindow *window, uint32_t message, uintptr_t wparam,
                        intptr_t lparam);

/* Marks a search under way for its lifetime. When the outermost one ends, the held messages
 * are posted again and a rebuild asked for meanwhile is shown. */
struct SearchScope {
    EditorContext *ctx;
    explicit SearchScope(EditorContext *c);
    ~SearchScope();
    SearchScope(const SearchScope &) = delete;
    SearchScope &operator=(const SearchScope &) = delete;
};

/* Runs the messages that are ready now, from inside a search. */
void PumpDuringSearch(EditorContext *ctx);

#endif
