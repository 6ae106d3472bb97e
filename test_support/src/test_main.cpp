#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Every test executable runs under a real QApplication on the offscreen platform, with the
// standard folders redirected to test locations so that no test touches the user's settings,
// Downloads or credential store.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setOrganizationName(QStringLiteral("VandoTests"));
    QApplication::setApplicationName(QStringLiteral("vando_tests"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
