/*
 * Renders the icon set into ARGB32 images and counts pixels by alpha. From these counts it checks
 * that each bundled drawing paints a shape, that tinting keeps every pixel's coverage while
 * recolouring it, and that a filled symbol keeps its glyph as a transparent hole. rendered and
 * coverage are the shared helpers. The last test ties the model's enums to the table: every symbol
 * that systemImage names for a FieldType, ProfileKind or CandidateSource case must be listed in
 * symbolIcons and load as a bundled icon.
 */
#include "ui/widgets/Icons.hpp"

#include "model/CandidateSource.hpp"
#include "model/EnumCases.hpp"
#include "model/FieldType.hpp"
#include "model/ProfileKind.hpp"
#include "ui/widgets/Styles.hpp"

#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace penwright::ui {
namespace {

// Converting to ARGB32 gives every test the same non-premultiplied format, so qAlpha and the
// colour channels can be read directly. scale is the device pixel ratio passed to pixmap.
QImage rendered(const QIcon& icon, int size, qreal scale) {
    return icon.pixmap(QSize(size, size), scale).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct Coverage {
    int inked = 0;
    int total = 0;
};

// Any pixel with nonzero alpha counts as inked, however faint; a 16 square gives a total of 256.
Coverage coverage(const QImage& image) {
    Coverage result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++result.total;
            result.inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return result;
}

// A drawing Qt cannot parse still gives a non-null icon that paints nothing: each one must leave
// ink, and not fill its whole square.
TEST(Icons, EveryBundledDrawingRendersAShape) {
    for (const SymbolIcon& entry : symbolIcons()) {
        for (int size : {16, 32}) {
            Coverage c = coverage(rendered(bundledIcon(entry.symbol), size, 1.0));
            // More than a twentieth of the pixels must be inked, which at 16 means more than 12 of
            // 256, so an empty drawing fails. The bound below rejects a drawing that fills the
            // whole square.
            EXPECT_GT(c.inked, c.total / 20) << entry.symbol << " at " << size;
            EXPECT_LT(c.inked, c.total) << entry.symbol << " at " << size;
        }
    }
}

struct TintCase {
    const char* symbol;
    QColor tint;
};

TEST(Icons, ATintedIconKeepsTheShapeAndPaintsItInTheTint) {
    const TintCase cases[] = {
        {"checkmark.circle.fill", QColor(0x2e, 0xa0, 0x43)},
        {"pin.fill", QColor(0xf0, 0x8a, 0x00)},
        {"pause.circle.fill", QColor(0xf0, 0x8a, 0x00)},
        {"envelope", brandColor()},
    };
    for (const TintCase& c : cases) {
        // The untinted render is the reference for each pixel's coverage.
        QIcon plain = symbolIcon(c.symbol);
        QIcon tinted = symbolIcon(c.symbol, c.tint);
        ASSERT_FALSE(tinted.isNull()) << c.symbol;
        for (int size : {16, 32}) {
            for (qreal scale : {1.0, 2.0}) {
                QImage before = rendered(plain, size, scale);
                QImage after = rendered(tinted, size, scale);
                ASSERT_EQ(after.size(), before.size())
                    << c.symbol << " at " << size << "@" << scale;
                int opaque = 0;
                int wrongColour = 0;
                int changedCoverage = 0;
                for (int y = 0; y < after.height(); ++y) {
                    for (int x = 0; x < after.width(); ++x) {
                        QRgb pixel = after.pixel(x, y);
                        changedCoverage += qAlpha(pixel) != qAlpha(before.pixel(x, y)) ? 1 : 0;
                        // Only pixels with alpha of 128 or more are colour-checked; fainter edge
                        // pixels still count toward changedCoverage above.
                        if (qAlpha(pixel) < 128) {
                            continue;
                        }
                        ++opaque;
                        // Premultiplied storage rounds half-covered edge pixels by a step or two.
                        int tolerance = qAlpha(pixel) == 255 ? 0 : 2;
                        if (std::abs(qRed(pixel) - c.tint.red()) > tolerance ||
                            std::abs(qGreen(pixel) - c.tint.green()) > tolerance ||
                            std::abs(qBlue(pixel) - c.tint.blue()) > tolerance) {
                            ++wrongColour;
                        }
                    }
                }
                EXPECT_GT(opaque, 0) << c.symbol << " at " << size << "@" << scale;
                EXPECT_EQ(wrongColour, 0) << c.symbol << " at " << size << "@" << scale;
                // Tinting may only recolour, so every pixel's alpha must equal that of the
                // untinted render.
                EXPECT_EQ(changedCoverage, 0) << c.symbol << " at " << size << "@" << scale;
            }
        }
    }
    // An unknown symbol gives a null icon, even when a tint is asked for.
    EXPECT_TRUE(symbolIcon("no.such.symbol", brandColor()).isNull());
}

// The glyph inside a filled symbol is a hole, not white ink: a tint must leave it visible.
TEST(Icons, AFilledSymbolsGlyphSurvivesTheTint) {
    QImage image = rendered(symbolIcon("checkmark.circle.fill", QColor(Qt::green)), 32, 1.0);
    int clearInsideTheDisc = 0;
    // The 12 by 12 centre of the 32 render holds 144 pixels, and more than 10 of them must be
    // fully transparent.
    for (int y = 10; y < 22; ++y) {
        for (int x = 10; x < 22; ++x) {
            clearInsideTheDisc += qAlpha(image.pixel(x, y)) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(clearInsideTheDisc, 10);
}

// A linear scan; symbolIcons is fetched again on every lookup.
bool inTable(std::string_view symbol) {
    auto table = symbolIcons();
    return std::any_of(table.begin(), table.end(),
                       [&](const SymbolIcon& entry) { return entry.symbol == symbol; });
}

template <class E>
void expectEveryCaseIsDrawn() {
    for (E value : allCases<E>()) {
        std::string_view symbol = systemImage(value);
        // The failure message names the enum type, the case's raw value and the symbol, so a
        // failing case can be identified.
        std::string which = std::string(EnumCases<E>::typeName) + "." +
                            std::string(rawValue(value)) + " (" + std::string(symbol) + ")";
        EXPECT_TRUE(inTable(symbol)) << which;
        EXPECT_FALSE(bundledIcon(symbol).isNull()) << which;
    }
}

TEST(Icons, EverySymbolTheModelNamesIsInTheTableAndDrawn) {
    expectEveryCaseIsDrawn<FieldType>();
    expectEveryCaseIsDrawn<ProfileKind>();
    expectEveryCaseIsDrawn<CandidateSource>();
}

} // namespace
} // namespace penwright::ui
