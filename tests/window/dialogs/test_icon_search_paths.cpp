// Which of the icon theme's search paths are worth Qt's file-by-file search.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <string>

#include "icon_search_paths.h"
#include "temp_dir.h"

using kettwerk::testing::TempDir;

// The search paths left out before the first dialog or box.
class IconSearchPathsTest : public QObject {
    Q_OBJECT

private slots:
    void iconPathsWithoutUseAreLeftOut_data();
    void iconPathsWithoutUseAreLeftOut();
};

// Themes in folders, each named by what it holds: "cached" (an icon cache newer than the copy), "apps" (only
// programs' icons), "actions" (an icon of another kind), "index" (an index.theme and nothing else).
void IconSearchPathsTest::iconPathsWithoutUseAreLeftOut_data() {
    QTest::addColumn<QStringList>("copies");  // one search path each: "theme:kind", several separated by "+"
    QTest::addColumn<QList<bool>>("worth");
    QTest::newRow("a cache") << QStringList{"hicolor:cached"} << QList<bool>{true};
    QTest::newRow("programs' icons without a cache") << QStringList{"hicolor:apps"} << QList<bool>{false};
    QTest::newRow("an index.theme only") << QStringList{"Adwaita:index"} << QList<bool>{false};
    QTest::newRow("an icon of another kind") << QStringList{"hicolor:actions"} << QList<bool>{true};
    QTest::newRow("no copy of these themes") << QStringList{"Other:apps"} << QList<bool>{true};
    QTest::newRow("one useful copy keeps the path") << QStringList{"hicolor:apps+Adwaita:cached"} << QList<bool>{true};
    QTest::newRow("each path by itself") << QStringList{"hicolor:cached", "hicolor:apps", "Adwaita:actions",
                                                        "Adwaita:index+hicolor:apps"}
                                         << QList<bool>{true, false, true, false};
}

void IconSearchPathsTest::iconPathsWithoutUseAreLeftOut() {
    QFETCH(QStringList, copies);
    QFETCH(QList<bool>, worth);
    TempDir dir;
    QStringList paths, expected;
    for (int i = 0; i < copies.size(); ++i) {
        const QString path = QString::fromStdString(dir.Path("icons" + std::to_string(i)));
        for (const QString& copy : copies[i].split(u'+')) {
            const QString theme = path + u'/' + copy.section(u':', 0, 0), kind = copy.section(u':', 1);
            QVERIFY(QDir().mkpath(theme));
            QFile(theme + QStringLiteral("/index.theme")).open(QIODevice::WriteOnly);
            if (kind != QStringLiteral("index")) {
                const QString folder = theme + (kind == QStringLiteral("actions") ? "/16x16/actions" : "/48x48/apps");
                QVERIFY(QDir().mkpath(folder));
                QFile(folder + QStringLiteral("/some.png")).open(QIODevice::WriteOnly);
            }
            if (kind == QStringLiteral("cached")) {
                QFile cache(theme + QStringLiteral("/icon-theme.cache"));
                QVERIFY(cache.open(QIODevice::WriteOnly));
                cache.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
            }
        }
        paths << path;
        if (worth[i]) {
            expected << path;
        }
    }
    QCOMPARE(IconSearchPathsWorthSearching(paths, {QStringLiteral("Adwaita"), QStringLiteral("hicolor")}), expected);
}

QTEST_MAIN(IconSearchPathsTest)
#include "test_icon_search_paths.moc"
