/*
 * Sorts the command line into options and file names and supplies the texts for help and version.
 * ReadOptions records positions rather than text, so its callers can go back to an argument's
 * original spelling; they then offer each name to FileUriLine and build a URI from the path
 * themselves when it returns nothing.
 */
#include "start_arguments.h"

StartArguments::Asked ReadOptions(const QStringList& arguments, std::vector<qsizetype>& files) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded) {
            if (argument == u"--") {
                optionsEnded = true;
                continue;
            }
            if (argument == u"--help" || argument == u"-h") {
                // The first option met decides: later arguments are not looked at, and files keeps
                // only the names before it.
                return StartArguments::Asked::Help;
            }
            if (argument == u"--version") {
                return StartArguments::Asked::Version;
            }
        }
        // Counted without the program's name: index 0 here is argv[1].
        files.push_back(i);
    }
    return StartArguments::Asked::Window;
}

QByteArray FileUriLine(const QByteArray& argument) {
    if (!argument.toLower().startsWith("file:")) {
        return {};
    }
    QByteArray line = argument;
    // A raw line break would split the entry in two, as CRLF ends each line of the list.
    line.replace("\r", "%0D").replace("\n", "%0A");
    return line + "\r\n";
}

QByteArray HelpText() {
    return QByteArrayLiteral(
        "Aufruf: kettwerk [DATEI …]\n"
        "Fügt Dateien zu einer zusammen: Kettwerk öffnet sein Fenster und listet die genannten DATEIen\n"
        "der Reihe nach, als wären sie auf das Fenster gezogen worden (eine einzelne nummerierte Datei\n"
        "bringt die Teile mit den folgenden Nummern mit). Läuft Kettwerk schon, bekommt es die Dateien.\n"
        "\n"
        "  --help, -h   diese Hilfe zeigen\n"
        "  --version    die Version zeigen\n"
        "  --           alles danach sind Dateinamen, auch was mit - beginnt\n"
        "\n"
        "Jedes andere Argument ist ein Dateiname; file:-URIs werden wie beim Ziehen genommen.\n");
}

QByteArray VersionText() {
    return QByteArrayLiteral("Kettwerk " KETTWERK_VERSION "\n");
}
