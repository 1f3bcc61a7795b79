// Draws the pictures of the two themes the program comes with and writes them,
// with their theme.ini files, into OUTPUT/neostyle and OUTPUT/xpstyle.
//
// Each theme is drawn as one whole window frame, once active and once inactive, and
// the edge pictures are cut from it: the top picture is the title bar's fixed start,
// a slice of its middle and its fixed end; the side pictures are the side edges' top
// (the title bar's corners), a slice of the middle and the bottom corner; the bottom
// picture is a slice of the bottom edge. The pixels outside the rounded corners are
// the transparent magenta, decided per pixel (no blending), so the outline cut from
// them has no pink fringe.
//
// Usage: paint_skins OUTPUT

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

const QColor kMagenta(255, 0, 255);

// The slices of the whole frame that become the edge pictures.
struct Cut {
    int title = 0;     // title bar height
    int border = 0;    // left, right and bottom border width
    int topStart = 0;  // the top picture's fixed start and end
    int topEnd = 0;
    int sideStart = 0; // the side pictures' fixed start and end (title bar and corners)
    int sideEnd = 0;
    int middle = 8;    // every repeated middle
};

// A caption button: its place, size and the three state pictures' painter.
struct Button {
    const char* file;
    int action;
    int x; // from the window's right edge
    int y;
    int width;
    int height;
    // Paints one state (0 normal, 1 pressed, 2 hot) into rect over the title bar.
    std::function<void(QPainter&, const QRect&, int state)> paint;
};

struct Theme {
    const char* folder;
    Cut cut;
    int radius; // the top corners' rounding
    // Paints the frame of a window of that size, inside the rounded outline.
    std::function<void(QPainter&, const QSize&, bool active)> paintFrame;
    std::vector<Button> buttons;
    const char* colours; // the [Colours] section's lines
    QColor dialogTop, dialogBottom;
    int textShift;
    int textShiftVert;
};

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Returns the whole frame of a kWidth × kHeight window; outside the outline magenta.
QImage paintWhole(const Theme& theme, bool active)
{
    QImage shape(kWidth, kHeight, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        const int r = theme.radius;
        outline.moveTo(0, kHeight);
        outline.lineTo(0, r);
        outline.arcTo(0, 0, 2 * r, 2 * r, 180, -90);
        outline.lineTo(kWidth - r, 0);
        outline.arcTo(kWidth - 2 * r, 0, 2 * r, 2 * r, 90, -90);
        outline.lineTo(kWidth, kHeight);
        outline.closeSubpath();
        p.setClipPath(outline);
        theme.paintFrame(p, QSize(kWidth, kHeight), active);
    }
    // Half covered or more is the window; the rest is cut away whole.
    QImage whole(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QColor c = shape.pixelColor(x, y);
            whole.setPixelColor(x, y, c.alpha() >= 128 ? QColor(c.red(), c.green(), c.blue()) : kMagenta);
        }
    return whole;
}

void copy(QImage& to, const QImage& from, const QRect& source, const QPoint& at)
{
    QPainter p(&to);
    p.drawImage(at, from, source);
}

bool save(const QImage& picture, const QString& path, const char* format)
{
    if (picture.save(path, format, format[0] == 'J' ? 90 : -1))
        return true;
    std::fprintf(stderr, "paint_skins: cannot write %s\n", qPrintable(path));
    return false;
}

bool writeTheme(const Theme& theme, const QString& output)
{
    const QString folder = output + QLatin1Char('/') + QLatin1String(theme.folder);
    if (!QDir().mkpath(folder))
        return false;
    const auto at = [&](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    const Cut& c = theme.cut;
    const QImage halves[2] = {paintWhole(theme, true), paintWhole(theme, false)};

    const int topWidth = c.topStart + c.middle + c.topEnd;
    QImage top(topWidth, 2 * c.title, QImage::Format_RGB32);
    const int sideHeight = c.sideStart + c.middle + c.sideEnd;
    QImage left(2 * c.border, sideHeight, QImage::Format_RGB32);
    QImage right(2 * c.border, sideHeight, QImage::Format_RGB32);
    QImage bottom(c.middle, 2 * c.border, QImage::Format_RGB32);
    const int mid = kWidth / 2, midY = kHeight / 2;
    for (int h = 0; h < 2; ++h) {
        const QImage& w = halves[h];
        const int y = h * c.title;
        copy(top, w, QRect(c.border, 0, c.topStart, c.title), QPoint(0, y));
        copy(top, w, QRect(mid, 0, c.middle, c.title), QPoint(c.topStart, y));
        copy(top, w, QRect(kWidth - c.border - c.topEnd, 0, c.topEnd, c.title), QPoint(c.topStart + c.middle, y));
        const int sideX[2] = {0, kWidth - c.border};
        QImage* sides[2] = {&left, &right};
        for (int s = 0; s < 2; ++s) {
            const int x = h * c.border;
            copy(*sides[s], w, QRect(sideX[s], 0, c.border, c.sideStart), QPoint(x, 0));
            copy(*sides[s], w, QRect(sideX[s], midY, c.border, c.middle), QPoint(x, c.sideStart));
            copy(*sides[s], w, QRect(sideX[s], kHeight - c.sideEnd, c.border, c.sideEnd),
                 QPoint(x, c.sideStart + c.middle));
        }
        copy(bottom, w, QRect(mid, kHeight - c.border, c.middle, c.border), QPoint(0, h * c.border));
    }
    bool ok = save(top, at("top.bmp"), "BMP") && save(left, at("left.bmp"), "BMP") &&
              save(right, at("right.bmp"), "BMP") && save(bottom, at("bottom.bmp"), "BMP");

    // The dialog body's picture, held with the theme.
    QImage dialog(64, 64, QImage::Format_RGB32);
    {
        QPainter p(&dialog);
        QLinearGradient g(0, 0, 0, 64);
        g.setColorAt(0, theme.dialogTop);
        g.setColorAt(1, theme.dialogBottom);
        p.fillRect(dialog.rect(), g);
    }
    ok = ok && save(dialog, at("dialog.jpg"), "JPEG");

    QString ini = QStringLiteral("[Personality]\r\nDialogBmp=dialog.jpg\r\nTop=top.bmp\r\nLeft=left.bmp\r\n"
                                 "Right=right.bmp\r\nBottom=bottom.bmp\r\n");
    ini += QStringLiteral("TopTopHeight=%1\r\nTopBotHeight=%2\r\n").arg(c.topStart).arg(c.topEnd);
    for (const char* side : {"Left", "Right"})
        ini += QStringLiteral("%1TopHeight=%2\r\n%1BotHeight=%3\r\n")
                   .arg(QLatin1String(side))
                   .arg(c.sideStart)
                   .arg(c.sideEnd);
    ini += QStringLiteral("BottomTopHeight=0\r\nBottomBotHeight=0\r\n");
    ini += QStringLiteral("ButtonCount=%1\r\nButtonImgCount=3\r\nTextShift=%2\r\nTextShiftVert=%3\r\nUsesTran=1\r\n")
               .arg(theme.buttons.size())
               .arg(theme.textShift)
               .arg(theme.textShiftVert);

    // Each button's states side by side over the active title bar under it.
    for (std::size_t i = 0; i < theme.buttons.size(); ++i) {
        const Button& b = theme.buttons[i];
        QImage picture(3 * b.width, b.height, QImage::Format_RGB32);
        for (int state = 0; state < 3; ++state) {
            copy(picture, halves[0], QRect(kWidth - b.x, b.y, b.width, b.height), QPoint(state * b.width, 0));
            QPainter p(&picture);
            b.paint(p, QRect(state * b.width, 0, b.width, b.height), state);
        }
        ok = ok && save(picture, at(b.file), "BMP");
        ini += QStringLiteral("\r\n[Button%1]\r\nButtonImage=%2\r\nAction=%3\r\nXCoord=%4\r\nYCoord=%5\r\n")
                   .arg(i)
                   .arg(QLatin1String(b.file))
                   .arg(b.action)
                   .arg(b.x)
                   .arg(b.y);
    }
    ini += QStringLiteral("\r\n[Colours]\r\n") + QLatin1String(theme.colours);

    QFile file(at("theme.ini"));
    ok = ok && file.open(QIODevice::WriteOnly) && file.write(ini.toLatin1()) == ini.size();
    return ok;
}

// --- the glyphs of the caption buttons --------------------------------------------------

// Minimize is a dash on the glyph's floor, Dash one across its middle.
enum class Glyph { Close, Maximize, Restore, Minimize, Dash };

// Draws a glyph of side pixels centred in rect, with strokes of width pixels.
void drawGlyph(QPainter& p, const QRect& rect, Glyph glyph, const QColor& colour, int side, qreal width)
{
    p.save();
    const int x = rect.x() + (rect.width() - side) / 2;
    const int y = rect.y() + (rect.height() - side) / 2;
    QPen pen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const qreal h = width / 2; // strokes centred on pixel rows
    switch (glyph) {
    case Glyph::Close:
        p.setRenderHint(QPainter::Antialiasing);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(x + h, y + h), QPointF(x + side - h, y + side - h));
        p.drawLine(QPointF(x + side - h, y + h), QPointF(x + h, y + side - h));
        break;
    case Glyph::Maximize:
        p.setPen(pen);
        p.drawRect(QRectF(x + h, y + h, side - width, side - width));
        p.fillRect(QRectF(x, y, side, width + 1), colour); // a heavier top, the title of a window
        break;
    case Glyph::Restore: {
        const int small = side * 7 / 10;
        p.setPen(pen);
        p.drawRect(QRectF(x + side - small + h, y + h, small - width, small - width));
        p.fillRect(QRectF(x + side - small, y, small, width + 1), colour);
        const QRectF front(x + h, y + side - small + h, small - width, small - width);
        p.fillRect(front, p.background());
        p.drawRect(front);
        p.fillRect(QRectF(x, y + side - small, small, width + 1), colour);
        break;
    }
    case Glyph::Minimize:
        p.fillRect(QRectF(x, y + side - width - 1, side, width + 1), colour);
        break;
    case Glyph::Dash:
        p.fillRect(QRectF(x, y + side / 2, side, width), colour);
        break;
    }
    p.restore();
}

// --- neostyle: flat and light, a coloured line under the title ---------------------------

Theme neoStyle()
{
    Theme t;
    t.folder = "neostyle";
    t.cut = {28, 4, 12, 104, 34, 8, 8};
    t.radius = 6;
    t.textShift = 24;
    t.textShiftVert = 1;
    t.dialogTop = QColor(250, 251, 252);
    t.dialogBottom = QColor(232, 236, 241);
    t.paintFrame = [](QPainter& p, const QSize& size, bool active) {
        const int title = 28, border = 4;
        const QRect all(QPoint(0, 0), size);
        // The title bar is the same in both states, so the buttons suit both; the
        // outline and the line under the title tell them apart.
        QLinearGradient bar(0, 0, 0, title);
        bar.setColorAt(0, QColor(252, 253, 254));
        bar.setColorAt(1, QColor(229, 234, 240));
        p.fillRect(all, QColor(236, 240, 245));
        p.fillRect(QRect(0, 0, size.width(), title), bar);
        p.fillRect(QRect(border, title - 2, size.width() - 2 * border, 2),
                   active ? QColor(46, 120, 200) : QColor(196, 202, 210));
        const QColor edge = active ? QColor(96, 112, 132) : QColor(168, 176, 186);
        p.setPen(QPen(edge, 1));
        p.setBrush(Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() + 10), 6, 6);
        p.drawPath(outline);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
        // The client's edge, a shade under the frame, below the coloured line.
        p.setPen(active ? QColor(200, 207, 216) : QColor(220, 224, 229));
        const int right = size.width() - border, bottomY = size.height() - border;
        p.drawLine(border - 1, title, border - 1, bottomY);
        p.drawLine(right, title, right, bottomY);
        p.drawLine(border - 1, bottomY, right, bottomY);
    };
    const QColor ink(52, 62, 74);
    const auto flat = [ink](Glyph glyph, QColor hot, QColor pressed, QColor hotInk) {
        return [=](QPainter& p, const QRect& r, int state) {
            if (state > 0) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(state == 1 ? pressed : hot);
                p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            }
            p.setBackground(state == 0 ? QColor(240, 243, 247) : state == 1 ? pressed : hot);
            drawGlyph(p, r, glyph, state > 0 ? hotInk : ink, 10, glyph == Glyph::Close ? 1.4 : 1.0);
        };
    };
    const QColor blueHot(214, 228, 244), bluePressed(184, 206, 234);
    t.buttons = {
        {"close.bmp", 0, 36, 3, 32, 20, flat(Glyph::Close, QColor(226, 54, 54), QColor(178, 30, 36), Qt::white)},
        {"maximize.bmp", 1, 70, 3, 32, 20, flat(Glyph::Maximize, blueHot, bluePressed, ink)},
        {"restore.bmp", 1, 70, 3, 32, 20, flat(Glyph::Restore, blueHot, bluePressed, ink)},
        {"minimize.bmp", 2, 104, 3, 32, 20, flat(Glyph::Dash, blueHot, bluePressed, ink)},
    };
    t.colours = "TitleText=52 62 74\r\nInactiveTitleText=140 148 158\r\nTransColor=255 0 255\r\n"
                "BarColor=236 240 245\r\nMenuColor=246 248 250\r\nButtonFace=236 240 245\r\n"
                "ButtonText=52 62 74\r\nButtonHilight=255 255 255\r\nButtonFocus=46 120 200\r\n";
    return t;
}

// --- xpstyle: rounded and glossy silver, with a warm close button -------------------------

Theme xpStyle()
{
    Theme t;
    t.folder = "xpstyle";
    t.cut = {30, 4, 12, 90, 38, 8, 8};
    t.radius = 8;
    t.textShift = 24;
    t.textShiftVert = 1;
    t.dialogTop = QColor(244, 244, 248);
    t.dialogBottom = QColor(218, 219, 230);
    t.paintFrame = [](QPainter& p, const QSize& size, bool active) {
        const int title = 30, border = 4;
        const QRect all(QPoint(0, 0), size);
        QLinearGradient bar(0, 0, 0, title);
        if (active) {
            bar.setColorAt(0.0, QColor(255, 255, 255));
            bar.setColorAt(0.12, QColor(240, 241, 247));
            bar.setColorAt(0.48, QColor(214, 216, 229));
            bar.setColorAt(0.52, QColor(201, 203, 219));
            bar.setColorAt(1.0, QColor(186, 188, 206));
        } else {
            bar.setColorAt(0.0, QColor(255, 255, 255));
            bar.setColorAt(0.5, QColor(236, 237, 243));
            bar.setColorAt(1.0, QColor(222, 223, 232));
        }
        p.fillRect(all, active ? QColor(196, 198, 214) : QColor(226, 227, 235));
        p.fillRect(QRect(0, 0, size.width(), title), bar);
        const QColor edge = active ? QColor(96, 99, 124) : QColor(160, 162, 178);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(edge, 1));
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() + 10), 8, 8);
        p.drawPath(outline);
        // A white line inside the outline: the light catching the frame's rim.
        p.setPen(QPen(QColor(255, 255, 255, active ? 200 : 150), 1));
        QPainterPath rim;
        rim.addRoundedRect(QRectF(1.5, 1.5, size.width() - 3, size.height() + 10), 7, 7);
        p.drawPath(rim);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(edge);
        p.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
        p.setPen(active ? QColor(150, 152, 172) : QColor(190, 192, 204));
        p.drawRect(QRect(border - 1, title - 1, size.width() - 2 * border + 1, size.height() - title - border + 1));
    };
    const auto glossy = [](Glyph glyph, QColor top, QColor bottom, QColor rimColour, QColor ink) {
        return [=](QPainter& p, const QRect& r, int state) {
            // Hot is brighter, pressed darker and sunk by a pixel.
            const QColor upper = state == 2 ? top.lighter(108) : state == 1 ? bottom : top;
            const QColor lower = state == 2 ? bottom.lighter(112) : state == 1 ? top.darker(106) : bottom;
            QLinearGradient g(0, r.top(), 0, r.bottom());
            g.setColorAt(0, upper);
            g.setColorAt(1, lower);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(state == 2 ? QColor(232, 160, 56) : rimColour, 1));
            p.setBrush(g);
            const QRectF body = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
            p.drawRoundedRect(body, 3, 3);
            p.setPen(QPen(QColor(255, 255, 255, state == 1 ? 60 : 150), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(body.adjusted(1, 1, -1, -1), 2, 2);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setBackground(QColor((upper.red() + lower.red()) / 2, (upper.green() + lower.green()) / 2,
                                   (upper.blue() + lower.blue()) / 2));
            drawGlyph(p, state == 1 ? r.translated(1, 1) : r, glyph, ink, 10, glyph == Glyph::Close ? 2.0 : 1.0);
        };
    };
    const QColor silverTop(252, 252, 255), silverBottom(196, 198, 216), silverRim(112, 115, 140);
    const QColor ink(44, 46, 64);
    t.buttons = {
        {"close.bmp", 0, 27, 4, 22, 22,
         glossy(Glyph::Close, QColor(240, 150, 120), QColor(196, 66, 36), QColor(140, 50, 30), Qt::white)},
        {"maximize.bmp", 1, 51, 4, 22, 22, glossy(Glyph::Maximize, silverTop, silverBottom, silverRim, ink)},
        {"restore.bmp", 1, 51, 4, 22, 22, glossy(Glyph::Restore, silverTop, silverBottom, silverRim, ink)},
        {"minimize.bmp", 2, 75, 4, 22, 22, glossy(Glyph::Minimize, silverTop, silverBottom, silverRim, ink)},
    };
    t.colours = "TitleText=0 0 0\r\nInactiveTitleText=128 128 140\r\nTransColor=255 0 255\r\n"
                "BarColor=214 216 229\r\nMenuColor=242 242 246\r\nButtonFace=226 227 235\r\n"
                "ButtonText=0 0 0\r\nButtonHilight=255 255 255\r\nButtonFocus=232 160 56\r\n";
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: paint_skins OUTPUT\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (const Theme& theme : {neoStyle(), xpStyle()})
        ok = writeTheme(theme, output) && ok;
    return ok ? 0 : 1;
}
