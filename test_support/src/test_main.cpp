#include <QApplication>
#include <QFileInfo>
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
    QApplication app(argc, argv);
    // One settings file per test executable: ctest runs them side by side, and a case that
    // clears the preferences must not clear another executable's.
    QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
