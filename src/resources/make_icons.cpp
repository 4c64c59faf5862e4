// Build tool: turns the checked-in XPM drawing into the icons the platforms look up.
//   make_icons IN.xpm OUT.png [OUT.ico]
// The PNG is for desktop menus. The ICO is the Windows resource MAINICON: one image at 24 bits per pixel with
// a transparency mask, written by hand because Qt's ICO writer stores 32-bit images only.
#include <QFile>
#include <QImage>
#include <cstdio>

namespace {

void Put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, quint32 v) {
    Put16(out, quint16(v & 0xFFFF));
    Put16(out, quint16(v >> 16));
}

QByteArray Ico24(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    const int colorStride = (w * 3 + 3) / 4 * 4, maskStride = ((w + 31) / 32) * 4;
    QByteArray bitmap;
    Put32(bitmap, 40);  // BITMAPINFOHEADER
    Put32(bitmap, w);
    Put32(bitmap, h * 2);  // colour rows and mask rows
    Put16(bitmap, 1);
    Put16(bitmap, 24);
    Put32(bitmap, 0);
    Put32(bitmap, colorStride * h + maskStride * h);
    Put32(bitmap, 0);
    Put32(bitmap, 0);
    Put32(bitmap, 0);
    Put32(bitmap, 0);
    for (int y = h - 1; y >= 0; --y) {  // bottom-up
        QByteArray row(colorStride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            const bool clear = qAlpha(p) < 128;
            row[x * 3] = char(clear ? 0 : qBlue(p));
            row[x * 3 + 1] = char(clear ? 0 : qGreen(p));
            row[x * 3 + 2] = char(clear ? 0 : qRed(p));
        }
        bitmap.append(row);
    }
    for (int y = h - 1; y >= 0; --y) {  // 1 = transparent
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(image.pixel(x, y)) < 128) {
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        bitmap.append(row);
    }
    QByteArray ico;
    Put16(ico, 0);  // ICONDIR
    Put16(ico, 1);
    Put16(ico, 1);
    ico.append(char(w));  // ICONDIRENTRY
    ico.append(char(h));
    ico.append(char(0));
    ico.append(char(0));
    Put16(ico, 1);
    Put16(ico, 24);
    Put32(ico, quint32(bitmap.size()));
    Put32(ico, 6 + 16);
    ico.append(bitmap);
    return ico;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons IN.xpm OUT.png [OUT.ico]\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        return 1;
    }
    if (argc > 3) {
        QFile ico(QString::fromLocal8Bit(argv[3]));
        if (!ico.open(QIODevice::WriteOnly) || ico.write(Ico24(image)) < 0) {
            return 1;
        }
    }
    return 0;
}
