/* A GTK 3 form dialog built the way yad or zenity build theirs: plain labels in a grid beside
 * the entries, with no label relation, so only their position tells which entry they name.
 *
 * stdin: "dump" prints one JSON line (field name -> current value); end of input quits.
 * stdout: "ready WINDOW_ID" once the window is shown. */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const char* const names[] = {"firstName", "lastName", "email", "phone", "city"};
static const char* const captions[] = {"First name:", "Last name:", "E-mail:", "Phone*", "City"};
enum { rowCount = 5 };
static GtkWidget* entries[rowCount];
static GString* pending = NULL;

static void printJsonString(GString* out, const char* text) {
    g_string_append_c(out, '"');
    for (const char* c = text; *c; ++c) {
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

static void dump(void) {
    GString* line = g_string_new("{");
    for (int i = 0; i < rowCount; ++i) {
        g_string_append_printf(line, "%s\"%s\":", i > 0 ? "," : "", names[i]);
        printJsonString(line, gtk_entry_get_text(GTK_ENTRY(entries[i])));
    }
    g_string_append_c(line, '}');
    printf("%s\n", line->str);
    fflush(stdout);
    g_string_free(line, TRUE);
}

static gboolean readInput(GIOChannel* channel, GIOCondition condition, gpointer data) {
    (void)channel;
    (void)condition;
    (void)data;
    char buffer[256];
    const ssize_t count = read(0, buffer, sizeof buffer);
    if (count <= 0) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    g_string_append_len(pending, buffer, count);
    char* end;
    while ((end = memchr(pending->str, '\n', pending->len)) != NULL) {
        const gsize length = (gsize)(end - pending->str);
        if (length == 4 && strncmp(pending->str, "dump", 4) == 0) {
            dump();
        }
        g_string_erase(pending, 0, (gssize)length + 1);
    }
    return G_SOURCE_CONTINUE;
}

static gboolean announce(gpointer window) {
    printf("ready %lu\n", (unsigned long)gdk_x11_window_get_xid(gtk_widget_get_window(window)));
    fflush(stdout);
    return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    pending = g_string_new("");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Penwright grid dialog");
    gtk_window_set_default_size(GTK_WINDOW(window), 420, 240);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    gtk_container_add(GTK_CONTAINER(window), grid);
    for (int i = 0; i < rowCount; ++i) {
        GtkWidget* caption = gtk_label_new(captions[i]);
        gtk_label_set_xalign(GTK_LABEL(caption), 0);
        gtk_grid_attach(GTK_GRID(grid), caption, 0, i, 1, 1);
        entries[i] = gtk_entry_new();
        gtk_widget_set_hexpand(entries[i], TRUE);
        gtk_grid_attach(GTK_GRID(grid), entries[i], 1, i, 1, 1);
    }

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, readInput, NULL);

    gtk_widget_show_all(window);
    g_idle_add(announce, window);
    gtk_main();
    return 0;
}
