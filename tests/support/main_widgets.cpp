#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Offscreen unless KALVIO_TEST_QPA names another platform: xcb under Xvfb has the key
    // bindings and window system of a real X11 display, which offscreen has not.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("KALVIO_TEST_QPA") ? qgetenv("KALVIO_TEST_QPA") : QByteArray("offscreen"));
    qputenv("LC_NUMERIC", "C");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
