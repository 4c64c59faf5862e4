// What Qt's file dialog would keep of the user's settings, on POSIX systems: it goes nowhere and comes from nowhere.

#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QTranslator>

#include "dialog_driving.h"
#include "no_window_left.h"
#include "verkettieren.h"
#include "window_watch.h"

using kettwerk::testing::NoWindowLeftOpen;
using kettwerk::testing::UseBothDialogsAndClose;

class PosixShellTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void dialogsKeepNoSettings();

private:
    kettwerk::testing::UnansweredWindows unanswered_;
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

void PosixShellTest::cleanup() {
    QTRY_VERIFY(NoWindowLeftOpen());
    QCOMPARE(unanswered_.Unanswered(), QStringList());
}

QTEST_MAIN(PosixShellTest)
#include "test_shell_posix.moc"
