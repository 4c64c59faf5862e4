// What Qt's file dialog would keep of the user's settings, on Windows: the registry is closed to it while a dialog is
// made or destroyed, and open again afterwards.

#include <QSettings>
#include <QTest>
#include <QTranslator>

#include "dialog_driving.h"
#include "no_window_left.h"
#include "verkettieren.h"
#include "window_watch.h"

using kettwerk::testing::NoWindowLeftOpen;
using kettwerk::testing::UseBothDialogsAndClose;

class Win32ShellTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void dialogsLeaveNothingInTheRegistry();

private:
    kettwerk::testing::UnansweredWindows unanswered_;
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

void Win32ShellTest::cleanup() {
    QTRY_VERIFY(NoWindowLeftOpen());
    QCOMPARE(unanswered_.Unanswered(), QStringList());
}

QTEST_MAIN(Win32ShellTest)
#include "test_shell_win32.moc"
