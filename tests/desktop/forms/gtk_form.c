/* A small GTK 3 form for the desktop tests, the same form as the Qt one: a linked label, a
 * placeholder, a tooltip, a group title, an unlinked label to the left, a prefilled field, a
 * consent check box, a password, and a label that is only painted. Fixed geometry keeps the
 * distances between labels and fields known.
 *
 * With --unclear-field, one more field whose label ("Reply to") names no kind Penwright knows,
 * for teaching it one.
 *
 * stdin: "dump" prints one JSON line (field name -> current value); end of input quits.
 * stdout: "ready WINDOW_ID" once the window is shown. */
#include "gtk_form_protocol.h"

#include <gtk/gtk.h>
#include <stdio.h>

typedef struct {
    const char *name;
    GtkWidget *entry;
} Field;

static Field fields[9];
static int fieldCount = 0;
static GtkWidget *agree = NULL;

static GtkWidget *entry(GtkWidget *parent, const char *name, int x, int y, int width) {
    GtkWidget *widget = gtk_entry_new();
    gtk_widget_set_size_request(widget, width, 26);
    gtk_fixed_put(GTK_FIXED(parent), widget, x, y);
    fields[fieldCount].name = name;
    fields[fieldCount].entry = widget;
    ++fieldCount;
    return widget;
}

static GtkWidget *label(GtkWidget *parent, const char *text, int x, int y, int width) {
    GtkWidget *widget = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(widget), 0);
    gtk_widget_set_size_request(widget, width, 26);
    gtk_fixed_put(GTK_FIXED(parent), widget, x, y);
    return widget;
}

static GtkWidget *panel(GtkWidget *parent, int x, int y, int width, int height) {
    GtkWidget *widget = gtk_fixed_new();
    gtk_widget_set_size_request(widget, width, height);
    gtk_fixed_put(GTK_FIXED(parent), widget, x, y);
    return widget;
}

/* Draws "Email" as pixels only: nothing of it reaches the accessibility tree. */
static gboolean drawLabel(GtkWidget *widget, cairo_t *cr, gpointer data) {
    (void)data;
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout *layout = gtk_widget_create_pango_layout(widget, "Email");
    PangoFontDescription *font = pango_font_description_from_string("Sans 13");
    pango_layout_set_font_description(layout, font);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, width - 8 - textWidth, (height - textHeight) / 2.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    return TRUE;
}

static void dump(void) {
    GString *line = g_string_new("{");
    for (int i = 0; i < fieldCount; ++i) {
        g_string_append_printf(line, "\"%s\":", fields[i].name);
        formAppendJsonString(line, gtk_entry_get_text(GTK_ENTRY(fields[i].entry)));
        g_string_append_c(line, ',');
    }
    g_string_append_printf(line, "\"agree\":%s}",
                           gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(agree)) ? "true"
                                                                                   : "false");
    printf("%s\n", line->str);
    fflush(stdout);
    g_string_free(line, TRUE);
}

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Penwright GTK Form");
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 600);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget *root = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(window), root);

    GtkWidget *contact = panel(root, 0, 0, 500, 300);
    label(contact, "Contact details", 20, 8, 200);
    GtkWidget *email = entry(contact, "email", 130, 44, 240);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label(contact, "Email", 20, 44, 100)), email);
    GtkWidget *phone = entry(contact, "phone", 130, 84, 240);
    gtk_entry_set_placeholder_text(GTK_ENTRY(phone), "Phone");
    GtkWidget *company = entry(contact, "company", 130, 124, 240);
    gtk_widget_set_tooltip_text(company, "Company name");
    GtkWidget *city = entry(contact, "city", 130, 164, 240);
    gtk_entry_set_text(GTK_ENTRY(city), "Springfield");
    gtk_label_set_mnemonic_widget(GTK_LABEL(label(contact, "City", 20, 164, 100)), city);
    GtkWidget *password = entry(contact, "password", 130, 204, 240);
    gtk_entry_set_visibility(GTK_ENTRY(password), FALSE);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label(contact, "Password", 20, 204, 100)), password);
    agree = gtk_check_button_new_with_label("I agree to the terms");
    gtk_fixed_put(GTK_FIXED(contact), agree, 130, 244);

    GtkWidget *shipping = gtk_frame_new("Shipping");
    gtk_widget_set_size_request(shipping, 500, 100);
    gtk_fixed_put(GTK_FIXED(root), shipping, 0, 300);
    GtkWidget *shippingPanel = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(shipping), shippingPanel);
    GtkWidget *street = entry(shippingPanel, "street", 130, 20, 240);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label(shippingPanel, "Street", 20, 20, 100)), street);

    /* The label left of the field is not linked to it: only its position tells. */
    GtkWidget *postalPanel = panel(root, 500, 0, 500, 600);
    label(postalPanel, "Postal code", 10, 44, 110);
    entry(postalPanel, "postalCode", 130, 44, 200);
    label(postalPanel, "Five digits", 130, 74, 200);
    /* 290 points below the field: too far to describe it. */
    label(postalPanel, "Delivery phone", 130, 360, 200);

    GtkWidget *paintedPanel = panel(root, 0, 400, 500, 200);
    GtkWidget *paintedLabel = gtk_drawing_area_new();
    gtk_widget_set_size_request(paintedLabel, 110, 30);
    g_signal_connect(paintedLabel, "draw", G_CALLBACK(drawLabel), NULL);
    gtk_fixed_put(GTK_FIXED(paintedPanel), paintedLabel, 10, 40);
    entry(paintedPanel, "painted", 130, 42, 240);
    if (argc > 1 && g_strcmp0(argv[1], "--unclear-field") == 0) {
        GtkWidget *reply = entry(paintedPanel, "replyTo", 130, 122, 240);
        gtk_label_set_mnemonic_widget(GTK_LABEL(label(paintedPanel, "Reply to", 20, 122, 100)),
                                      reply);
    }

    gtk_widget_show_all(window);
    formServeProtocol(window, dump);
    gtk_main();
    return 0;
}
