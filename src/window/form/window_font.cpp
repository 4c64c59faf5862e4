#include "window_font.h"

#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QRawFont>
#include <QStyleOptionButton>

#include "form_layout.h"
#include "tahoma.h"

QFont WindowFont(int dpi) {
    EnsureTahoma();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(kettwerk::FontPixelsForDpi(dpi));
    font.setStyleHint(QFont::SansSerif);
    SetTahomaRendering(font);
    return font;
}

int CellHeight(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    const auto u16 = [](const QByteArray& table, int at) {
        return (static_cast<unsigned char>(table[at]) << 8) | static_cast<unsigned char>(table[at + 1]);
    };
    if (os2.size() >= 78 && head.size() >= 20 && font.pixelSize() > 0) {
        const int unitsPerEm = u16(head, 18);
        if (unitsPerEm > 0) {
            return kettwerk::MulDivRound(u16(os2, 74) + u16(os2, 76), font.pixelSize(), unitsPerEm);
        }
    }
    return QFontMetrics(font).height();
}

void FitCaption(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = button->rect();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    if (caption > contents.width()) {
        button->resize(button->width() + caption - contents.width(), button->height());
    }
}
