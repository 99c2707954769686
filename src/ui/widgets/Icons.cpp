/*
 * Resolves the interface's symbol names to icons. A fixed table pairs each symbol with an optional
 * freedesktop theme name; symbolIcon finds the name there, prefers the theme's icon and falls back
 * to a bundled SVG in the Qt resource tree, which is registered on first use. The tinted variants
 * take that icon and repaint each pixel in one colour while keeping its alpha, either as a single
 * pixmap or as a set of sizes and scales. Names absent from the table give a null icon or pixmap.
 */
#include "ui/widgets/Icons.hpp"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <array>
#include <utility>

// The drawings are compiled into this static library, whose resource object no code refers to:
// it is registered by name on first use, or the linker would drop it.
static void registerBundledResources() {
    // A function-local static is initialised once, even with concurrent first callers, so the
    // resource is registered a single time.
    static const bool registered = [] {
        Q_INIT_RESOURCE(penwright);
        return true;
    }();
    (void)registered;
}

namespace penwright::ui {
namespace {

// Looked up by a linear scan in table order, so if a symbol appeared twice only its first entry
// would count; an empty theme name leaves the bundled drawing as the only source.
constexpr std::array icons{
    // Sections, menus and toolbar
    SymbolIcon{"house", "go-home"},
    SymbolIcon{"clipboard", "edit-paste"},
    SymbolIcon{"pin", ""},
    SymbolIcon{"pin.fill", ""},
    SymbolIcon{"pin.slash", ""},
    SymbolIcon{"person.crop.rectangle.stack", "x-office-address-book"},
    SymbolIcon{"clock.arrow.circlepath", "document-open-recent"},
    SymbolIcon{"point.3.connected.trianglepath.dotted", ""},
    SymbolIcon{"lock.shield", "security-high"},
    SymbolIcon{"lock.shield.fill", "security-high"},
    SymbolIcon{"macwindow", "window-new"},
    SymbolIcon{"text.insert", "edit-paste"},
    SymbolIcon{"rectangle.and.pencil.and.ellipsis", "document-edit"},
    SymbolIcon{"list.bullet.rectangle", "view-list-details"},
    SymbolIcon{"arrow.uturn.backward", "edit-undo"},
    SymbolIcon{"checkmark", "object-select"},
    SymbolIcon{"pause.fill", "media-playback-pause"},
    SymbolIcon{"play.fill", "media-playback-start"},
    SymbolIcon{"pause.circle", "media-playback-pause"},
    SymbolIcon{"pause.circle.fill", "media-playback-pause"},
    SymbolIcon{"play.circle.fill", "media-playback-start"},
    SymbolIcon{"gearshape", "preferences-system"},
    SymbolIcon{"person.crop.circle", "avatar-default"},
    SymbolIcon{"briefcase", ""},
    SymbolIcon{"xmark", "window-close"},
    SymbolIcon{"return", ""},
    // Home, badges, toast
    SymbolIcon{"sparkles.rectangle.stack", ""},
    SymbolIcon{"brain.head.profile", ""},
    SymbolIcon{"tag.fill", ""},
    SymbolIcon{"checkmark.circle.fill", "emblem-ok"},
    SymbolIcon{"info.circle", "dialog-information"},
    SymbolIcon{"info.circle.fill", "dialog-information"},
    SymbolIcon{"arrow.clockwise.circle.fill", "view-refresh"},
    SymbolIcon{"figure.wave", "preferences-desktop-accessibility"},
    SymbolIcon{"rectangle.dashed.badge.record", "camera-photo"},
    SymbolIcon{"person.crop.circle.badge.questionmark", ""},
    SymbolIcon{"person.crop.circle.badge.plus", "contact-new"},
    SymbolIcon{"person.crop.circle.badge.exclamationmark", ""},
    SymbolIcon{"text.magnifyingglass", "edit-find"},
    SymbolIcon{"exclamationmark.triangle.fill", "dialog-warning"},
    // Onboarding
    SymbolIcon{"viewfinder", ""},
    SymbolIcon{"viewfinder.circle", ""},
    SymbolIcon{"lock.fill", "changes-prevent"},
    SymbolIcon{"lock.open.fill", "changes-allow"},
    SymbolIcon{"network.slash", "network-offline"},
    SymbolIcon{"hand.raised.fill", ""},
    SymbolIcon{"arrow.up.circle.fill", "go-up"},
    // Section screens
    SymbolIcon{"checkmark.shield", ""},
    SymbolIcon{"circle.dashed", ""},
    SymbolIcon{"externaldrive.fill.badge.checkmark", "drive-harddisk"},
    SymbolIcon{"eye.slash", ""},
    SymbolIcon{"minus.circle", "list-remove"},
    SymbolIcon{"person.2.slash", ""},
    SymbolIcon{"rectangle.3.group", ""},
    SymbolIcon{"square.stack.3d.up", ""},
    SymbolIcon{"wrench.and.screwdriver", "preferences-other"},
    SymbolIcon{"gear", "preferences-system"},
    SymbolIcon{"trash", "user-trash"},
    SymbolIcon{"textformat", ""},
    SymbolIcon{"scissors", "edit-cut"},
    SymbolIcon{"clock", ""},
    SymbolIcon{"brain", ""},
    SymbolIcon{"lock.square.stack.fill", ""},
    // Field types
    SymbolIcon{"person.text.rectangle", "contact-new"},
    SymbolIcon{"envelope", "mail-message"},
    SymbolIcon{"phone", "call-start"},
    SymbolIcon{"building.2", ""},
    SymbolIcon{"globe", "applications-internet"},
    SymbolIcon{"calendar", "x-office-calendar"},
    SymbolIcon{"shippingbox", "package-x-generic"},
    SymbolIcon{"barcode", ""},
    SymbolIcon{"hand.raised", ""},
    SymbolIcon{"questionmark.square.dashed", "dialog-question"},
};

// Builds ":/icons/<symbol>.svg"; passing the size keeps a string_view that has no terminating NUL
// from being read past its end.
QString bundledPath(std::string_view symbol) {
    return QStringLiteral(":/icons/") +
           QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())) +
           QStringLiteral(".svg");
}

// Pixel sizes a tinted icon is prepared at: the usual small, toolbar and large sizes, each also
// for a 2x screen.
constexpr std::array tintSizes{16, 22, 24, 32, 48, 64};
// Six sizes times two scales: each tinted QIcon holds twelve pixmaps.
constexpr std::array tintScales{1.0, 2.0};

QPixmap tinted(const QIcon& source, int size, qreal scale, const QColor& tint) {
    QImage image = source.pixmap(QSize(size, size), scale)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn replaces every pixel's colour with the tint, weighted by the icon's own alpha, so a
    // half-covered edge pixel stays half covered.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in device-independent pixels on an image with a pixel ratio: a 24-pixel
    // icon at scale 2 is a 48×48 image whose device-independent size is 24×24, so this rect covers
    // it whole.
    painter.fillRect(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), tint);
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

} // namespace

std::span<const SymbolIcon> symbolIcons() {
    return icons;
}

QIcon bundledIcon(std::string_view symbol) {
    registerBundledResources();
    QString path = bundledPath(symbol);
    // Checking first makes a name with no bundled drawing give a null icon rather than a QIcon
    // pointing at a path that loads nothing.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon symbolIcon(std::string_view symbol) {
    for (const SymbolIcon& entry : icons) {
        if (entry.symbol != symbol) {
            continue;
        }
        // Built before the theme lookup so QIcon::fromTheme can return it when the theme lacks the
        // name.
        QIcon fallback = bundledIcon(symbol);
        if (entry.themeName.empty()) {
            return fallback;
        }
        return QIcon::fromTheme(QString::fromUtf8(entry.themeName.data(),
                                                  static_cast<qsizetype>(entry.themeName.size())),
                                fallback);
    }
    // A name missing from the table gives null even when a bundled drawing of that name exists;
    // only bundledIcon reaches such drawings, as brandIcon does.
    return QIcon();
}

QIcon symbolIcon(std::string_view symbol, const QColor& tint) {
    QIcon source = symbolIcon(symbol);
    if (source.isNull()) {
        return source;
    }
    // QIcon picks, for each request, the added pixmap whose size and scale fit best.
    QIcon result;
    for (int size : tintSizes) {
        for (qreal scale : tintScales) {
            result.addPixmap(tinted(source, size, scale, tint));
        }
    }
    return result;
}

QPixmap symbolPixmap(std::string_view symbol, int size, const QColor& tint, qreal ratio) {
    const QIcon icon = symbolIcon(symbol);
    if (icon.isNull()) {
        return {};
    }
    // A default QColor is invalid, so without a tint the icon is drawn as the theme or bundled
    // drawing has it.
    return tint.isValid() ? tinted(icon, size, ratio, tint) : icon.pixmap(QSize(size, size), ratio);
}

QIcon brandIcon() {
    return bundledIcon("penwright");
}

} // namespace penwright::ui
