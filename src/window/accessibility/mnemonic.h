#pragma once

#include <QString>

// A caption's mnemonic, as "Ver&kettieren" marks it: the "&" before a letter, where "&&" is a plain "&".

// The index of the mnemonic letter (4 for "Ver&kettieren"), -1 without one.
inline qsizetype MnemonicIndex(const QString& caption) {
    for (qsizetype at = caption.indexOf(u'&'); at >= 0 && at + 1 < caption.size(); at = caption.indexOf(u'&', at + 2)) {
        if (caption.at(at + 1) != u'&') {
            return at + 1;
        }
    }
    return -1;
}

// The caption as it reads: "Verkettieren".
inline QString WithoutMnemonic(QString caption) {
    if (const qsizetype at = MnemonicIndex(caption); at > 0) {
        caption.remove(at - 1, 1);
    }
    return caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
}
