/*
 * Serves the line protocol that the GTK test forms share. A stdin watch gathers bytes into a
 * buffer and acts on each newline-ended command: it runs the dump callback the form passed in, or
 * puts text on the clipboard. An idle callback prints the window id once the main loop runs.
 * formServeProtocol must be called before gtk_main, because it creates the buffer and stores the
 * callback that readInput relies on.
 */
#include "gtk_form_protocol.h"

#include <gdk/gdkx.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

/* Holds stdin bytes that do not yet end in a newline, kept across reads because one read may bring
   half a command or several. */
static GString *pending = NULL;
static void (*dumpFields)(void) = NULL;

void formAppendJsonString(GString *out, const char *text) {
    g_string_append_c(out, '"');
    for (const char *c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') {
            g_string_append_c(out, '\\');
            g_string_append_c(out, *c);
        } else if ((unsigned char)*c < 0x20) {
            g_string_append_printf(out, "\\u%04x", *c);
        } else {
            g_string_append_c(out, *c);
        }
    }
    g_string_append_c(out, '"');
}

static gboolean readInput(GIOChannel *channel, GIOCondition condition, gpointer data) {
    (void)channel;
    (void)condition;
    (void)data;
    char buffer[256];
    /* A result of zero means stdin was closed and a negative one means the read failed; either way
       the form quits and the watch is removed. */
    const ssize_t count = read(0, buffer, sizeof buffer);
    if (count <= 0) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    g_string_append_len(pending, buffer, count);
    char *end;
    /* Handles every complete line in the buffer; erasing length + 1 bytes also drops the newline,
       a trailing partial line waits for the next read, and unknown commands are dropped silently. */
    while ((end = memchr(pending->str, '\n', pending->len)) != NULL) {
        const gsize length = (gsize)(end - pending->str);
        if (length == 4 && strncmp(pending->str, "dump", 4) == 0) {
            dumpFields();
        } else if (length > 5 && strncmp(pending->str, "copy ", 5) == 0) {
            /* Copied as a user would: this form owns the clipboard until someone else copies. */
            gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pending->str + 5,
                                   (gint)(length - 5));
            printf("copied\n");
            fflush(stdout);
        } else if (length > 5 && strncmp(pending->str, "copy ", 5) == 0) {
            /* Copied as a user would: this form owns the clipboard until someone else copies. */
            gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pending->str + 5,
                                   (gint)(length - 5));
            printf("copied\n");
            fflush(stdout);
        }
        g_string_erase(pending, 0, (gssize)length + 1);
    }
    return G_SOURCE_CONTINUE;
}

static gboolean announce(gpointer window) {
    GdkWindow *shown = gtk_widget_get_window(window);
    unsigned long id = 0; /* a native Wayland window has no X id */
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(shown)) {
        id = (unsigned long)gdk_x11_window_get_xid(shown);
    }
#endif
    printf("ready %lu\n", id);
    fflush(stdout);
    /* Returning G_SOURCE_REMOVE makes the announcement run once, on the main loop's first idle
       moment. */
    return G_SOURCE_REMOVE;
}

void formServeProtocol(GtkWidget *window, void (*dump)(void)) {
    pending = g_string_new("");
    dumpFields = dump;
    GIOChannel *input = g_io_channel_unix_new(0);
    /* HUP and ERR are watched as well so that a closed stdin still reaches readInput, whose read
       then returns zero or less and quits. */
    g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, readInput, NULL);
    g_idle_add(announce, window);
}
