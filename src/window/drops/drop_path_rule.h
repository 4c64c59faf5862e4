#pragma once

#include <QByteArray>
#include <optional>

// How this system names the file a "file:" URI names, or nullopt when it names none of this machine. `otherHost`
// is the URI's host unless that is this machine (empty or "localhost"), `encodedLower` the URI's path as it came,
// percent-encoded and in lower case, and `path` that path decoded.
std::optional<QByteArray> SystemPathOfFileUri(const QByteArray& otherHost, const QByteArray& encodedLower,
                                              QByteArray path);
