/* The GTK test forms' side of the test protocol: "dump" on stdin prints one JSON line of field
 * values, "copy TEXT" puts TEXT on the clipboard and answers "copied", end of input quits, and
 * "ready WINDOW_ID" goes to stdout once the window is shown. */
#pragma once

#include <gtk/gtk.h>

/* Appends `text` as a JSON string. */
void formAppendJsonString(GString *out, const char *text);

/* Answers stdin with `dump` and announces `window` once the main loop runs. */
void formServeProtocol(GtkWidget *window, void (*dump)(void));
