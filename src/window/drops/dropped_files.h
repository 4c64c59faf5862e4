#pragma once

#include <QStringList>

class QByteArray;
class QMimeData;

// What a drag names, read from its raw "text/uri-list" (RFC 2483: one URI a line, "#" lines are comments).
struct DroppedNames {
    // The local files and folders, in the drag's order, each exactly as the file system spells it: a name whose
    // bytes are not UTF-8 keeps every byte (carried as escapes, see utf.h) instead of turning into replacement
    // characters that name no file.
    QStringList files;
    // Each entry left out, as a German line for the user: one that names no file of this machine (another
    // host, a relative path, an encoded "/" inside a name, another scheme), or a name longer than the system
    // takes.
    QStringList refused;
    // Whether the drag names files at all, of this machine or not: only such a drag takes part.
    bool namesFiles = false;
};

DroppedNames DroppedFiles(const QMimeData* data);
DroppedNames NamesOfUriList(const QByteArray& uriList);

// The text of the one box that tells what a drop left out: its lines, at most ten, then how many more.
QString RefusedText(const QStringList& refused);
