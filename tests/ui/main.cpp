#include <QApplication>
#include <gtest/gtest.h>

// The interface tests run headless on Qt's offscreen platform, with one application object for
// the whole run as Qt requires.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
