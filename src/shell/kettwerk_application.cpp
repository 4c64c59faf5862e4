#include "kettwerk_application.h"

#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <cstdio>

#include "close_signals.h"
#include "error_box.h"
#include "process_start.h"
#include "single_instance.h"
#include "start_files.h"
#include "verkettieren_form.h"

KettwerkApplication::KettwerkApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KettwerkApplication::notify(QObject* receiver, QEvent* event) {
    // Every event passes here: a try block costs nothing, a std::function around each one would.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCaught(std::current_exception(), mainWindow_);
        return false;
    }
}

QIcon WindowIcon() {
    // The square pictures the package installs, where the build rendered them; the drawing of MAINICON itself
    // otherwise. Up to 128 pixels: title bars and task bars draw 16 to 64 (at twice the density), and every size is
    // decoded and handed to the window system as the window is made, 256 pixels alone more than all the others
    // together. Larger pictures come from the installed icon files (and on Windows from the program's resource).
    QIcon icon;
    for (const QString& size : QDir(QStringLiteral(":/kettwerk/icons")).entryList(QDir::Dirs)) {
        if (size.section(u'x', 0, 0).toInt() <= kLargestWindowIcon) {
            icon.addFile(QStringLiteral(":/kettwerk/icons/%1/kettwerk.png").arg(size));
        }
    }
    if (icon.isNull()) {
        icon.addFile(QStringLiteral(":/kettwerk/MAINICON.xpm"));
    }
    return icon;
}

void PrepareApplication(QTranslator& translator) {
    // The icon is compiled into this library; nothing else refers to it, so the linker would drop it unasked.
    Q_INIT_RESOURCE(kettwerk);
    QApplication::setWindowIcon(WindowIcon());
    if (translator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
    // The program speaks German only: numbers, sizes, dates and file types too, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The window's desktop entry, named after the AppStream id: Wayland's app id names it, and on X11 the entry's
    // StartupWMClass is the application name, which Qt writes as the window's WM_CLASS.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.kettwerk.kettwerk"));
    // The title of the error boxes. Deliberately not the display name, which Qt would append to every caption.
    QApplication::setApplicationName(QStringLiteral("Kettwerk"));
    // The program keeps nothing between runs, but Qt's file dialog stores its history and last folder in the
    // user's settings. Pointed at a place that cannot exist, it neither reads nor writes them. (On Windows these
    // settings live in the registry, which this does not reach; DiscardWithoutSavingSettings closes it while a dialog
    // goes.)
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kNoSettingsPath));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kNoSettingsPath));
}

int RunKettwerk(int& argc, char** argv) {
    if (!PrepareProcess()) {
        return 1;
    }

    // The program's own arguments, before anything else reads them: the toolkit is given none.
    const StartArguments arguments = ReadStartArguments(argc, argv);
    if (arguments.asked != StartArguments::Asked::Window) {
        const QByteArray text = arguments.asked == StartArguments::Asked::Help ? HelpText() : VersionText();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // Never a second window: a Kettwerk that runs already takes this start's files and shows its own. Decided
    // before the application object connects to the display.
    const HandedFiles handed{arguments.uriList, qgetenv("XDG_ACTIVATION_TOKEN"), qgetenv("DESKTOP_STARTUP_ID")};
    SingleInstance laterStarts;
    if (laterStarts.HandOver(handed)) {
        return 0;
    }

    // The layout follows the screen's real density itself: the font takes 13 x dpi / 120 pixels and every place
    // scales with its text height. Qt's own scaling would lay the window out for 96 dpi and stretch the picture
    // (by 1.25 at 120 dpi), which gives other sizes and is not sharp. A user's own choice is left alone.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    int toolkitArgc = 1;
    KettwerkApplication app(toolkitArgc, argv);
    QTranslator translator;
    PrepareApplication(translator);

    TVerkettierenForm VerkettierenForm(RunGuarded);
    app.SetMainWindow(&VerkettierenForm);
    const CloseSignals closeSignals([&VerkettierenForm] { VerkettierenForm.CloseRequestedBySystem(); });
    laterStarts.Listen(&VerkettierenForm, [&VerkettierenForm](const HandedFiles& later) {
        return VerkettierenForm.TakeHandedOver(later.uriList, later.activationToken, later.startupId);
    });
    VerkettierenForm.show();
    VerkettierenForm.MakeDialogsWhenIdle();
    if (!arguments.uriList.isEmpty()) {
        // From the event loop, as a drop comes: a box about what the list left out needs the running loop.
        QMetaObject::invokeMethod(
            &VerkettierenForm, [&VerkettierenForm, &arguments] { VerkettierenForm.TakeHandedOver(arguments.uriList); },
            Qt::QueuedConnection);
    }
    app.exec();
    return 0;
}
