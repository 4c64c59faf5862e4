// What Qt's file dialog would keep of the user's settings, on POSIX systems: it goes nowhere and comes from nowhere.

#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QTranslator>

#include "dialog_driving.h"
#include "kettwerk_application.h"
#include "window_suite.h"

using kettwerk::testing::UseBothDialogsAndClose;

class PosixShellTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void dialogsKeepNoSettings();
};

void PosixShellTest::dialogsKeepNoSettings() {
    QTranslator translator;
    PrepareApplication(translator);
    UseBothDialogsAndClose();
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    QVERIFY(settings.fileName().startsWith(QString::fromLatin1(kNoSettingsPath)));
    QVERIFY(!QFileInfo::exists(settings.fileName()));
    settings.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///tmp"));
    settings.sync();
    QVERIFY(!QFileInfo::exists(settings.fileName()));
}

QTEST_MAIN(PosixShellTest)
#include "test_shell_posix.moc"
