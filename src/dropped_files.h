#pragma once

#include <QStringList>

class QMimeData;

// The local files and folders a drag names, in its order, each exactly as the file system spells it: read from
// the drag's raw "text/uri-list", so that a name whose bytes are not UTF-8 keeps every byte (carried as escapes,
// see utf.h) instead of turning into replacement characters that name no file.
QStringList DroppedFiles(const QMimeData* data);

// The same for the raw bytes of a "text/uri-list" (RFC 2483): one URI a line, "#" lines are comments.
QStringList LocalFilesOfUriList(const QByteArray& uriList);
