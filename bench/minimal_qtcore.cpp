// The yardstick of command_bench: the smallest program on Qt Core, which starts its application
// object and ends.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
