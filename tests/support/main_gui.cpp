#include <QGuiApplication>
#include <gtest/gtest.h>

// Core tests need an event loop and the GUI types (QAction, QIcon) but no widgets.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_NUMERIC", "C");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
