// What Qt's file dialog would keep of the user's settings, on Windows: the registry is closed to it while a dialog is
// made or destroyed, and open again afterwards.

#include <QSettings>
#include <QTest>
#include <QTranslator>

#include "dialog_driving.h"
#include "kettwerk_application.h"
#include "window_suite.h"

using kettwerk::testing::UseBothDialogsAndClose;

class Win32ShellTest : public kettwerk::testing::WindowSuite {
    Q_OBJECT

private slots:
    void dialogsLeaveNothingInTheRegistry();
};

void Win32ShellTest::dialogsLeaveNothingInTheRegistry() {
    QTranslator translator;
    PrepareApplication(translator);
    // Qt's dialog keeps its state in this key, which even reading it makes.
    const QString qtProject = QStringLiteral("HKEY_CURRENT_USER\\Software\\QtProject");
    QSettings(qtProject, QSettings::NativeFormat).remove(QStringLiteral("OrganizationDefaults"));
    UseBothDialogsAndClose();
    QVERIFY(
        !QSettings(qtProject, QSettings::NativeFormat).childGroups().contains(QStringLiteral("OrganizationDefaults")));
    // The registry is open again once the dialogs are gone.
    QSettings after(qtProject, QSettings::NativeFormat);
    after.setValue(QStringLiteral("KettwerkTest/offen"), 1);
    QCOMPARE(QSettings(qtProject, QSettings::NativeFormat).value(QStringLiteral("KettwerkTest/offen")), QVariant(1));
    after.remove(QStringLiteral("KettwerkTest"));
}

QTEST_MAIN(Win32ShellTest)
#include "test_shell_win32.moc"
