// Draws the ten business-card backgrounds (360 × 200) and their thumbnails (72 × 40)
// into OUTPUT as card01.png … card10.png and thumb01.png … thumb10.png.
//
// Every card keeps the places where the card window writes light and calm: the name
// at the top right, the details in rows from about a third of the height down, across
// the whole width. Strong colour stays in the top-left corner and along the edges;
// anything behind the rows is a faint wash. A thumbnail is its card drawn at full size
// and scaled down, so it shows the same design.
//
// Usage: paint_cards OUTPUT

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 200;
constexpr double kPi = 3.14159265358979;

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Fine fibres of paper: short faint strokes, the same each time the card is drawn.
void paperFibres(QPainter& p, quint32 seed, const QColor& colour, int count)
{
    QRandomGenerator random(seed);
    p.save();
    for (int i = 0; i < count; ++i) {
        const double x = random.bounded(kWidth);
        const double y = random.bounded(kHeight);
        const double angle = random.bounded(2 * kPi);
        const double length = 2 + random.bounded(7.0);
        p.setPen(QPen(withAlpha(colour, 10 + random.bounded(22)), 0.6));
        p.drawLine(QPointF(x, y), QPointF(x + length * std::cos(angle), y + length * std::sin(angle)));
    }
    p.restore();
}

// A five-petal blossom centred at c.
void blossom(QPainter& p, QPointF c, double r, const QColor& petal, const QColor& heart, double turn)
{
    p.save();
    p.translate(c);
    p.rotate(turn);
    p.setPen(QPen(petal.darker(125), 0.6));
    p.setBrush(petal);
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.rotate(i * 72);
        p.drawEllipse(QPointF(0, -r * 0.55), r * 0.5, r * 0.55);
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(heart);
    p.drawEllipse(QPointF(0, 0), r * 0.22, r * 0.22);
    p.setPen(QPen(heart.darker(130), 0.7));
    for (int i = 0; i < 7; ++i) {
        const double a = i * 2 * kPi / 7;
        p.drawLine(QPointF(0, 0), QPointF(r * 0.42 * std::cos(a), r * 0.42 * std::sin(a)));
    }
    p.restore();
}

// A maple leaf of radius r pointing up: five lobes, the top three large, with a
// finely toothed edge and a notch at the stem.
QPainterPath mapleLeaf(double r)
{
    QPainterPath path;
    const int steps = 360;
    for (int i = 0; i <= steps; ++i) {
        const double t = i * 2 * kPi / steps; // 0 points up, growing clockwise
        const double lobes = std::pow(std::abs(std::cos(2.5 * t)), 0.7);
        // The lower lobes are smaller, and the stem's notch is deepest straight down.
        const double down = (1 - std::cos(t)) / 2;
        const double size = 1 - 0.45 * down * down;
        const double teeth = 0.05 * std::abs(std::sin(15 * t));
        const double len = r * size * (0.42 + 0.58 * lobes + teeth);
        const QPointF at(len * std::sin(t), -len * std::cos(t));
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

void leaf(QPainter& p, QPointF c, double r, double turn, const QColor& colour)
{
    p.save();
    p.translate(c);
    p.rotate(turn);
    p.setPen(QPen(colour.darker(135), 0.8));
    QLinearGradient shade(0, -r, 0, r);
    shade.setColorAt(0, colour.lighter(115));
    shade.setColorAt(1, colour.darker(110));
    p.setBrush(shade);
    p.drawPath(mapleLeaf(r));
    p.setPen(QPen(colour.darker(150), 0.8));
    // Veins to the five lobes, and the stem.
    const struct {
        double angle, length;
    } veins[] = {{0, 0.95}, {72, 0.75}, {-72, 0.75}, {140, 0.45}, {-140, 0.45}};
    for (const auto& v : veins) {
        const double t = v.angle * kPi / 180;
        p.drawLine(QPointF(0, r * 0.2), QPointF(r * v.length * std::sin(t), r * 0.2 - r * v.length * std::cos(t)));
    }
    p.drawLine(QPointF(0, r * 0.2), QPointF(r * 0.08, r * 1.15));
    p.restore();
}

// A bamboo leaf: a long slim blade from base towards angle degrees.
void bambooLeaf(QPainter& p, QPointF base, double length, double angle, const QColor& colour)
{
    p.save();
    p.translate(base);
    p.rotate(angle);
    QPainterPath blade;
    blade.moveTo(0, 0);
    blade.cubicTo(length * 0.3, -length * 0.13, length * 0.75, -length * 0.09, length, 0);
    blade.cubicTo(length * 0.75, length * 0.06, length * 0.3, length * 0.1, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(blade);
    p.restore();
}

// A bamboo stalk from (x, top) down to bottom, with its nodes.
void bambooStalk(QPainter& p, double x, double top, double bottom, double width, const QColor& colour)
{
    QLinearGradient round(x - width / 2, 0, x + width / 2, 0);
    round.setColorAt(0, colour.darker(115));
    round.setColorAt(0.4, colour.lighter(125));
    round.setColorAt(1, colour.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(round);
    p.drawRect(QRectF(x - width / 2, top, width, bottom - top));
    p.setPen(QPen(colour.darker(160), 1.2));
    for (double y = top + 22; y < bottom; y += 34)
        p.drawLine(QPointF(x - width / 2 - 0.5, y), QPointF(x + width / 2 + 0.5, y));
}

// Draws paint into a layer that fades out from fadeFrom down to fadeTo, then onto p:
// decorations may reach down beside the rows without standing behind them.
void fadingDown(QPainter& p, double fadeFrom, double fadeTo, const std::function<void(QPainter&)>& paint)
{
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter l(&layer);
        l.setRenderHint(QPainter::Antialiasing);
        paint(l);
        l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, fadeFrom, 0, fadeTo);
        fade.setColorAt(0, QColor(0, 0, 0, 255));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        l.fillRect(layer.rect(), fade);
    }
    p.drawImage(0, 0, layer);
}

// The shared calm area: a soft light panel behind the details' rows.
void quietPanel(QPainter& p, const QColor& colour, int alpha)
{
    QLinearGradient fade(0, 55, 0, 80);
    fade.setColorAt(0, withAlpha(colour, 0));
    fade.setColorAt(1, withAlpha(colour, alpha));
    p.fillRect(QRectF(0, 55, kWidth, kHeight - 55), fade);
}

// 1: rice paper with a red seal and a red double rule.
void paperAndSeal(QPainter& p)
{
    p.fillRect(0, 0, kWidth, kHeight, QColor(0xFB, 0xF6, 0xE9));
    QRadialGradient warm(QPointF(60, 30), 320);
    warm.setColorAt(0, withAlpha(QColor(0xF3, 0xE3, 0xC0), 150));
    warm.setColorAt(1, withAlpha(QColor(0xF3, 0xE3, 0xC0), 0));
    p.fillRect(0, 0, kWidth, kHeight, warm);
    paperFibres(p, 11, QColor(0x9C, 0x7A, 0x4A), 900);

    // Double rules above and below, as on letter paper: the rows begin at the very
    // left edge, so no rule runs down the sides.
    const QColor red(0xB2, 0x2A, 0x22);
    for (const double y : {4.5, kHeight - 4.5}) {
        p.setPen(QPen(withAlpha(red, 200), 1.2));
        p.drawLine(QPointF(8, y), QPointF(kWidth - 8, y));
        const double inner = y < kHeight / 2 ? y + 3 : y - 3;
        p.setPen(QPen(withAlpha(red, 120), 0.6));
        p.drawLine(QPointF(8, inner), QPointF(kWidth - 8, inner));
    }

    // The seal: a square of red with a white fret pattern cut into it.
    const QRectF seal(22, 16, 38, 38);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRoundedRect(seal, 3, 3);
    p.setPen(QPen(QColor(0xFB, 0xF1, 0xE6), 2.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(seal.adjusted(4, 4, -4, -4));
    QPainterPath fret;
    fret.moveTo(seal.left() + 11, seal.bottom() - 11);
    fret.lineTo(seal.left() + 11, seal.top() + 11);
    fret.lineTo(seal.right() - 11, seal.top() + 11);
    fret.lineTo(seal.right() - 11, seal.bottom() - 15);
    fret.lineTo(seal.left() + 17, seal.bottom() - 15);
    fret.lineTo(seal.left() + 17, seal.top() + 17);
    fret.lineTo(seal.right() - 17, seal.top() + 17);
    p.drawPath(fret);

    // A brushed rule beside the seal, tapering at both ends.
    QLinearGradient brush(70, 0, 170, 0);
    brush.setColorAt(0, withAlpha(QColor(0x3A, 0x2E, 0x28), 170));
    brush.setColorAt(1, withAlpha(QColor(0x3A, 0x2E, 0x28), 0));
    QPainterPath stroke;
    stroke.moveTo(70, 36);
    stroke.cubicTo(100, 33.5, 140, 34, 172, 35.5);
    stroke.cubicTo(140, 37, 100, 37.5, 70, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(stroke);
}

// 2: a clear sky: a blue wash in the corner with clouds, a band of soft waves below.
void clearSky(QPainter& p)
{
    QLinearGradient ground(0, 0, 0, kHeight);
    ground.setColorAt(0, QColor(0xF4, 0xF9, 0xFF));
    ground.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(0, 0, kWidth, kHeight, ground);

    QRadialGradient sky(QPointF(0, 0), 175);
    sky.setColorAt(0, QColor(0x7F, 0xB6, 0xEA));
    sky.setColorAt(0.4, withAlpha(QColor(0xA9, 0xCD, 0xF2), 190));
    sky.setColorAt(1, withAlpha(QColor(0xEA, 0xF3, 0xFD), 0));
    p.fillRect(0, 0, kWidth, kHeight, sky);

    p.setPen(Qt::NoPen);
    const auto cloud = [&](double x, double y, double s, int alpha) {
        p.setBrush(withAlpha(Qt::white, alpha));
        p.drawEllipse(QPointF(x, y), 18 * s, 9 * s);
        p.drawEllipse(QPointF(x + 14 * s, y - 6 * s), 13 * s, 10 * s);
        p.drawEllipse(QPointF(x - 13 * s, y + 1 * s), 11 * s, 7 * s);
        p.drawEllipse(QPointF(x + 26 * s, y + 1 * s), 11 * s, 7 * s);
    };
    cloud(40, 28, 1.1, 235);
    cloud(112, 16, 0.7, 200);
    cloud(150, 46, 0.5, 160);

    // Three soft waves along the bottom, pale enough for the last row of text.
    const QColor waves[] = {QColor(0xD6, 0xE8, 0xFA), QColor(0xC2, 0xDC, 0xF6), QColor(0xA9, 0xCD, 0xF2)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath wave;
        const double base = 188 + i * 4;
        wave.moveTo(0, kHeight);
        wave.lineTo(0, base);
        for (int x = 0; x <= kWidth; x += 4)
            wave.lineTo(x, base - 3.5 * std::sin((x + i * 37) * 2 * kPi / (120 - i * 14)));
        wave.lineTo(kWidth, kHeight);
        p.setBrush(withAlpha(waves[i], 150 + i * 35));
        p.drawPath(wave);
    }
    p.fillRect(0, 0, 4, kHeight, QColor(0x2F, 0x6D, 0xB5));
}

// 3: bamboo on celadon paper.
void bamboo(QPainter& p)
{
    QLinearGradient ground(0, 0, kWidth, kHeight);
    ground.setColorAt(0, QColor(0xEE, 0xF5, 0xEA));
    ground.setColorAt(1, QColor(0xFA, 0xFC, 0xF6));
    p.fillRect(0, 0, kWidth, kHeight, ground);
    paperFibres(p, 33, QColor(0x5E, 0x7D, 0x55), 500);

    const QColor stalk(0x5A, 0x8C, 0x48);
    fadingDown(p, 50, 130, [&](QPainter& l) {
        bambooStalk(l, 14, -10, kHeight, 9, stalk);
        bambooStalk(l, 31, -10, kHeight, 7, stalk.lighter(108));
        l.setOpacity(0.55);
        bambooStalk(l, 46, -10, kHeight, 5, stalk.lighter(115));
    });

    // Clusters of leaves hang from the nodes, each leaf a little more drooping.
    const QColor leafColour(0x3F, 0x75, 0x36);
    const struct {
        double x, y, angle, length;
        int alpha;
    } clusters[] = {
        {18, 12, 8, 44, 235}, {34, 28, 20, 48, 225}, {16, 46, 150, 34, 170}, {50, 20, -10, 36, 160},
        {70, 34, 30, 30, 120},
    };
    for (const auto& c : clusters)
        for (int k = 0; k < 3; ++k)
            bambooLeaf(p, QPointF(c.x, c.y), c.length * (1 - 0.12 * k), c.angle + 24 * k,
                       withAlpha(leafColour.lighter(100 + 12 * k), c.alpha - 25 * k));

    // Leaf shadows fall faintly across the bottom right.
    const struct {
        double x, y, length, angle;
    } shadows[] = {{300, 176, 44, -160}, {306, 182, 38, -140}, {322, 170, 40, -175}, {330, 186, 30, -125}};
    for (const auto& s : shadows)
        bambooLeaf(p, QPointF(s.x, s.y), s.length, s.angle, withAlpha(leafColour, 45));
    p.fillRect(0, kHeight - 3, kWidth, 3, withAlpha(stalk, 150));
}

// 4: a branch of plum blossom on rose-white paper.
void plumBlossom(QPainter& p)
{
    QLinearGradient ground(0, 0, kWidth, kHeight);
    ground.setColorAt(0, QColor(0xFD, 0xF0, 0xF2));
    ground.setColorAt(1, QColor(0xFF, 0xFB, 0xFA));
    p.fillRect(0, 0, kWidth, kHeight, ground);
    paperFibres(p, 44, QColor(0x8A, 0x5A, 0x60), 500);

    const QColor bark(0x4A, 0x33, 0x2C);
    QPainterPath branch;
    branch.moveTo(-4, 8);
    branch.cubicTo(30, 14, 48, 34, 92, 38);
    branch.cubicTo(120, 40, 140, 30, 168, 34);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(bark, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(branch);
    QPainterPath twig;
    twig.moveTo(56, 30);
    twig.cubicTo(64, 16, 78, 10, 96, 6);
    twig.moveTo(110, 38);
    twig.cubicTo(118, 50, 126, 56, 140, 60);
    twig.moveTo(24, 14);
    twig.cubicTo(26, 30, 22, 44, 14, 58);
    p.setPen(QPen(bark, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(twig);

    const QColor petal(0xF2, 0x9C, 0xB0);
    const QColor heart(0xE8, 0xC0, 0x4A);
    const struct {
        double x, y, r, turn;
        double tone;
    } flowers[] = {
        {40, 22, 9, 10, 1.0},  {66, 34, 11, 30, 0.9}, {92, 8, 8, 0, 1.0},   {98, 42, 7, 50, 1.1},
        {134, 58, 8, 20, 1.0}, {152, 32, 9, 40, 0.9}, {16, 50, 7, 15, 1.1}, {120, 36, 5, 0, 1.2},
    };
    for (const auto& f : flowers)
        blossom(p, QPointF(f.x, f.y), f.r, petal.lighter(static_cast<int>(100 * f.tone)), heart, f.turn);
    // Buds.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD9, 0x5C, 0x7A));
    for (const QPointF bud : {QPointF(80, 14), QPointF(164, 32), QPointF(26, 36), QPointF(142, 62)})
        p.drawEllipse(bud, 2.6, 2.6);
    // A few petals drifting down to the right.
    QRandomGenerator random(4);
    for (int i = 0; i < 9; ++i) {
        const QPointF at(200 + random.bounded(150), 70 + random.bounded(120));
        p.save();
        p.translate(at);
        p.rotate(random.bounded(360));
        p.setBrush(withAlpha(petal, 60));
        p.drawEllipse(QPointF(0, 0), 4, 2.6);
        p.restore();
    }
}

// 5: overlapping translucent triangles, a modern corner.
void geometric(QPainter& p)
{
    p.fillRect(0, 0, kWidth, kHeight, QColor(0xF7, 0xF8, 0xFA));
    const auto triangle = [&](QPointF a, QPointF b, QPointF c, const QColor& colour) {
        QPainterPath t;
        t.moveTo(a);
        t.lineTo(b);
        t.lineTo(c);
        t.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(t);
    };
    // All above the first row of details.
    triangle({0, 0}, {150, 0}, {0, 64}, withAlpha(QColor(0x2B, 0x84, 0x68), 210));
    triangle({0, 0}, {90, 0}, {40, 58}, withAlpha(QColor(0x1F, 0x3A, 0x5F), 200));
    triangle({60, 0}, {175, 0}, {120, 42}, withAlpha(QColor(0x3D, 0xAE, 0x8A), 150));
    triangle({0, 26}, {58, 54}, {0, 66}, withAlpha(QColor(0xE5, 0x62, 0x5C), 190));
    triangle({100, 0}, {135, 0}, {118, 22}, withAlpha(QColor(0xF6, 0xC3, 0x43), 230));
    // A mirrored hint at the bottom right.
    triangle({kWidth, kHeight}, {kWidth - 70, kHeight}, {kWidth, kHeight - 30}, withAlpha(QColor(0x3D, 0xAE, 0x8A), 90));
    triangle({kWidth, kHeight}, {kWidth - 30, kHeight}, {kWidth, kHeight - 50}, withAlpha(QColor(0x1F, 0x3A, 0x5F), 70));

    p.setPen(QPen(QColor(0x2B, 0x84, 0x68), 1));
    p.drawLine(QPointF(180, 66.5), QPointF(352, 66.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE5, 0x62, 0x5C));
    p.drawEllipse(QPointF(352, 66.5), 2.5, 2.5);
}

// 6: a rising sun with rings, on cream, with gold rules.
void sunrise(QPainter& p)
{
    QLinearGradient ground(0, 0, 0, kHeight);
    ground.setColorAt(0, QColor(0xFF, 0xF5, 0xE2));
    ground.setColorAt(1, QColor(0xFF, 0xFC, 0xF5));
    p.fillRect(0, 0, kWidth, kHeight, ground);

    const QPointF centre(34, 32);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(withAlpha(QColor(0xE9, 0x9A, 0x2C), 110 - i * 16), 1.1));
        p.drawEllipse(centre, 40.0 + i * 11, 40.0 + i * 11);
    }
    // Rays between the rings' ends, fading.
    for (int i = 0; i < 16; ++i) {
        const double a = i * 2 * kPi / 16 + 0.1;
        QLinearGradient ray(centre, centre + QPointF(150 * std::cos(a), 150 * std::sin(a)));
        ray.setColorAt(0, withAlpha(QColor(0xF2, 0xA5, 0x41), 90));
        ray.setColorAt(1, withAlpha(QColor(0xF2, 0xA5, 0x41), 0));
        p.setPen(QPen(QBrush(ray), 1.4));
        p.drawLine(centre + QPointF(36 * std::cos(a), 36 * std::sin(a)),
                   centre + QPointF(140 * std::cos(a), 140 * std::sin(a)));
    }
    QRadialGradient sun(centre + QPointF(-8, -8), 38);
    sun.setColorAt(0, QColor(0xFF, 0xD8, 0x6A));
    sun.setColorAt(0.7, QColor(0xF2, 0x8C, 0x28));
    sun.setColorAt(1, QColor(0xD9, 0x5F, 0x1E));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(centre, 26, 26);
    // Keep the rows readable over the rays.
    quietPanel(p, QColor(0xFF, 0xFB, 0xF2), 225);

    const QColor gold(0xC9, 0x9A, 0x1E);
    p.setPen(QPen(gold, 1.4));
    p.drawLine(QPointF(0, kHeight - 6.5), QPointF(kWidth, kHeight - 6.5));
    p.setPen(QPen(withAlpha(gold, 150), 0.7));
    p.drawLine(QPointF(0, kHeight - 3.5), QPointF(kWidth, kHeight - 3.5));
}

// 7: ink-wash mountains with a small red sun.
void inkMountains(QPainter& p)
{
    QLinearGradient ground(0, 0, 0, kHeight);
    ground.setColorAt(0, QColor(0xF3, 0xF1, 0xF6));
    ground.setColorAt(1, QColor(0xFB, 0xFA, 0xFC));
    p.fillRect(0, 0, kWidth, kHeight, ground);
    paperFibres(p, 77, QColor(0x50, 0x4A, 0x60), 600);

    const auto ridge = [&](double base, double height, double period, double phase, double from, double to,
                           const QColor& colour, int alpha) {
        QPainterPath m;
        m.moveTo(from, base);
        for (double x = from; x <= to; x += 2) {
            const double t = (x - from) / (to - from);
            const double envelope = std::sin(t * kPi);
            const double y = base - height * envelope *
                                        (0.75 + 0.25 * std::sin(x * 2 * kPi / period + phase)) *
                                        (0.85 + 0.15 * std::sin(x * 2 * kPi / (period / 3.1) + phase * 2));
            m.lineTo(x, y);
        }
        m.lineTo(to, base);
        m.closeSubpath();
        QLinearGradient mist(0, base - height, 0, base);
        mist.setColorAt(0, withAlpha(colour, alpha));
        mist.setColorAt(1, withAlpha(colour, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(mist);
        p.drawPath(m);
    };
    ridge(70, 58, 70, 0.3, -20, 150, QColor(0x8A, 0x84, 0x9A), 150);
    ridge(72, 44, 50, 1.7, 30, 190, QColor(0x4E, 0x48, 0x5E), 190);
    ridge(74, 26, 40, 2.4, -10, 110, QColor(0x2E, 0x2A, 0x38), 200);
    ridge(kHeight + 4, 26, 90, 0.8, 150, 380, QColor(0x8A, 0x84, 0x9A), 55);
    ridge(kHeight + 4, 16, 60, 2.0, 230, 370, QColor(0x4E, 0x48, 0x5E), 60);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x3A, 0x32));
    p.drawEllipse(QPointF(150, 18), 7, 7);
    // A pair of birds far off.
    p.setPen(QPen(QColor(0x3A, 0x34, 0x46), 0.9));
    p.setBrush(Qt::NoBrush);
    for (const QPointF b : {QPointF(112, 24), QPointF(124, 18)}) {
        QPainterPath wing;
        wing.moveTo(b + QPointF(-4, 0));
        wing.quadTo(b + QPointF(-2, -2), b);
        wing.quadTo(b + QPointF(2, -2), b + QPointF(4, 0));
        p.drawPath(wing);
    }
}

// 8: a band of overlapping wave scales down the left, teal on white.
void seaWaves(QPainter& p)
{
    p.fillRect(0, 0, kWidth, kHeight, QColor(0xFC, 0xFE, 0xFE));
    const QColor teal(0x1E, 0x7C, 0x86);
    const QRectF band(0, 0, 120, 62);
    p.save();
    QPainterPath clip;
    clip.moveTo(0, 0);
    clip.lineTo(band.right() + 40, 0);
    clip.lineTo(band.right(), band.bottom());
    clip.lineTo(0, band.bottom());
    clip.closeSubpath();
    p.setClipPath(clip);
    p.fillRect(QRectF(0, 0, band.right() + 40, band.bottom()), teal);
    // Rows of concentric half circles, each row shifted half a scale.
    const double r = 14;
    for (int row = 0; row < 7; ++row) {
        const double y = row * r / 2;
        for (int col = -1; col < 12; ++col) {
            const QPointF c(col * 2 * r + (row % 2 ? r : 0), y + r);
            for (int ring = 0; ring < 4; ++ring) {
                const double rr = r - ring * 3.3;
                p.setPen(Qt::NoPen);
                p.setBrush(ring % 2 ? teal : QColor(0xE8, 0xF5, 0xF4));
                p.drawEllipse(c, rr, rr);
            }
        }
    }
    p.restore();
    p.setPen(QPen(QColor(0xC9, 0x9A, 0x1E), 1.5));
    p.drawLine(QPointF(band.right() + 40.5, 0), QPointF(band.right() + 0.5, band.bottom()));
    p.drawLine(QPointF(0, band.bottom() + 0.5), QPointF(band.right(), band.bottom() + 0.5));
    // A thin teal line closes the card below.
    p.fillRect(QRectF(0, kHeight - 4, kWidth, 4), withAlpha(teal, 200));
}

// 9: maple leaves in autumn colours on apricot paper.
void autumnLeaves(QPainter& p)
{
    QLinearGradient ground(0, 0, kWidth, kHeight);
    ground.setColorAt(0, QColor(0xFD, 0xEE, 0xDC));
    ground.setColorAt(0.5, QColor(0xFF, 0xF7, 0xEE));
    ground.setColorAt(1, QColor(0xFF, 0xFA, 0xF3));
    p.fillRect(0, 0, kWidth, kHeight, ground);
    paperFibres(p, 99, QColor(0x9A, 0x5A, 0x2A), 500);

    leaf(p, QPointF(34, 30), 24, -18, QColor(0xC8, 0x3A, 0x22));
    leaf(p, QPointF(78, 22), 17, 22, QColor(0xE3, 0x7B, 0x22));
    leaf(p, QPointF(112, 44), 13, -40, QColor(0xE8, 0xB0, 0x30));
    leaf(p, QPointF(140, 16), 10, 35, QColor(0xB8, 0x4A, 0x2E));
    p.save();
    p.setOpacity(0.22);
    leaf(p, QPointF(330, 172), 22, 150, QColor(0xE3, 0x7B, 0x22));
    leaf(p, QPointF(296, 186), 13, 200, QColor(0xC8, 0x3A, 0x22));
    p.restore();
    p.setPen(QPen(withAlpha(QColor(0xB8, 0x4A, 0x2E), 160), 1));
    p.drawLine(QPointF(168, 60.5), QPointF(352, 60.5));
}

// 10: kraft stationery: a dot grid, a navy frame and a ribbon across the corner.
void stationery(QPainter& p)
{
    p.fillRect(0, 0, kWidth, kHeight, QColor(0xF4, 0xEC, 0xDC));
    paperFibres(p, 1010, QColor(0x8A, 0x6A, 0x3A), 700);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(QColor(0x8A, 0x6A, 0x3A), 45));
    for (int y = 10; y < kHeight; y += 10)
        for (int x = 10; x < kWidth; x += 10)
            p.drawEllipse(QPointF(x, y), 0.6, 0.6);

    const QColor navy(0x1F, 0x2E, 0x4D);
    const QColor gold(0xC9, 0x9A, 0x1E);
    // A navy band with a gold line above and below; the rows begin at the left edge,
    // so the sides stay open.
    p.fillRect(QRectF(0, 0, kWidth, 3), navy);
    p.fillRect(QRectF(0, kHeight - 3, kWidth, 3), navy);
    p.setPen(QPen(withAlpha(gold, 220), 0.8));
    p.drawLine(QPointF(0, 5.5), QPointF(kWidth, 5.5));
    p.drawLine(QPointF(0, kHeight - 5.5), QPointF(kWidth, kHeight - 5.5));

    // The ribbon: a navy band with gold edges across the top-left corner.
    p.save();
    p.setClipRect(QRectF(0, 3, kWidth, kHeight - 6));
    p.rotate(-38);
    const QRectF ribbon(-60, 52, 200, 20);
    p.fillRect(ribbon, navy);
    p.setPen(QPen(gold, 1.2));
    p.drawLine(ribbon.topLeft() + QPointF(0, 2.5), ribbon.topRight() + QPointF(0, 2.5));
    p.drawLine(ribbon.bottomLeft() - QPointF(0, 2.5), ribbon.bottomRight() - QPointF(0, 2.5));
    p.restore();
    // A small gold diamond ornament under the name's place.
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    QPainterPath diamond;
    diamond.moveTo(268, 58);
    diamond.lineTo(272, 62);
    diamond.lineTo(268, 66);
    diamond.lineTo(264, 62);
    diamond.closeSubpath();
    p.drawPath(diamond);
    p.setPen(QPen(withAlpha(gold, 200), 0.8));
    p.drawLine(QPointF(200, 62.5), QPointF(260, 62.5));
    p.drawLine(QPointF(276, 62.5), QPointF(336, 62.5));
}

QImage draw(const std::function<void(QPainter&)>& paint)
{
    QImage card(kWidth, kHeight, QImage::Format_RGB32);
    card.fill(Qt::white);
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return card;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: paint_cards OUTPUT\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::function<void(QPainter&)>> cards{paperAndSeal, clearSky,   bamboo,       plumBlossom,
                                                             geometric,    sunrise,    inkMountains, seaWaves,
                                                             autumnLeaves, stationery};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const QImage card = draw(cards[i]);
        const QString number = QString::asprintf("%02d", static_cast<int>(i + 1));
        const QImage thumbnail = card.scaled(72, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!card.save(out.filePath("card" + number + ".png")) ||
            !thumbnail.save(out.filePath("thumb" + number + ".png"))) {
            std::fprintf(stderr, "cannot write card %s\n", qPrintable(number));
            return 1;
        }
    }
    return 0;
}
