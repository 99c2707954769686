/* A GTK 3 form dialog built the way yad or zenity build theirs: plain labels in a grid beside
 * the entries, with no label relation, so only their position tells which entry they name.
 *
 * stdin: "dump" prints one JSON line (field name -> current value); end of input quits.
 * stdout: "ready WINDOW_ID" once the window is shown. */
#include "gtk_form_protocol.h"

#include <gtk/gtk.h>
#include <stdio.h>

static const char* const names[] = {"firstName", "lastName", "email", "phone", "city"};
static const char* const captions[] = {"First name:", "Last name:", "E-mail:", "Phone*", "City"};
enum { rowCount = 5 };
static GtkWidget* entries[rowCount];

static void dump(void) {
    GString* line = g_string_new("{");
    for (int i = 0; i < rowCount; ++i) {
        g_string_append_printf(line, "%s\"%s\":", i > 0 ? "," : "", names[i]);
        formAppendJsonString(line, gtk_entry_get_text(GTK_ENTRY(entries[i])));
    }
    g_string_append_c(line, '}');
    printf("%s\n", line->str);
    fflush(stdout);
    g_string_free(line, TRUE);
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);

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


    gtk_widget_show_all(window);
    formServeProtocol(window, dump);
    gtk_main();
    return 0;
}
