// Every picture of the program is compiled in under ":/app/", is a valid SVG of its
// nominal size, draws something inside its frame, and is listed in the folder's README.

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace lv {
namespace {

// The nominal size is both the default size the SVG must declare and the size the test renders it
// at.
struct Picture {
    const char* file;
    int width;
    int height;
};

// Lists every SVG the resource folder must hold; the folder test compares against this list in
// both directions, so a new picture needs an entry here and in the README.
constexpr Picture kPictures[] = {
    {"lorvane.svg", 48, 48},
    {"about.svg", 96, 96},
    {"splash.svg", 520, 300},
    {"login-banner.svg", 300, 60},
    {"login-key.svg", 32, 32},
    {"group00.svg", 16, 16}, {"group01.svg", 16, 16}, {"group02.svg", 16, 16},
    {"group03.svg", 16, 16}, {"group04.svg", 16, 16}, {"group05.svg", 16, 16},
    {"group06.svg", 16, 16}, {"group07.svg", 16, 16}, {"group08.svg", 16, 16},
    {"group09.svg", 16, 16}, {"group10.svg", 16, 16}, {"group11.svg", 16, 16},
    {"group12.svg", 16, 16}, {"group13.svg", 16, 16}, {"group14.svg", 16, 16},
    {"group15.svg", 16, 16},
    {"tb-save.svg", 32, 32}, {"tb-backup.svg", 32, 32}, {"tb-print.svg", 32, 32},
    {"tb-import.svg", 32, 32}, {"tb-export.svg", 32, 32}, {"tb-sync.svg", 32, 32}, {"tb-stats.svg", 32, 32},
    {"tb-card.svg", 32, 32}, {"tb-settings.svg", 32, 32}, {"tb-lookup.svg", 32, 32},
    {"tb-calendar.svg", 32, 32}, {"tb-frequent.svg", 32, 32}, {"tb-view.svg", 32, 32},
    {"tb-new.svg", 32, 32}, {"tb-modify.svg", 32, 32}, {"tb-delete.svg", 32, 32},
    {"tb-help.svg", 32, 32}, {"tb-hide.svg", 32, 32},
    {"m-help.svg", 16, 16}, {"m-export.svg", 16, 16}, {"m-save.svg", 16, 16},
    {"m-print.svg", 16, 16}, {"m-intl.svg", 16, 16}, {"m-stats.svg", 16, 16},
    {"m-modify.svg", 16, 16}, {"m-delete.svg", 16, 16}, {"m-view.svg", 16, 16},
    {"m-dial-home.svg", 16, 16}, {"m-email.svg", 16, 16}, {"m-homepage.svg", 16, 16},
    {"m-up.svg", 16, 16}, {"m-down.svg", 16, 16}, {"m-group-email.svg", 16, 16},
    {"m-show.svg", 16, 16}, {"m-exit.svg", 16, 16}, {"m-dial-mobile.svg", 16, 16},
    {"m-dial-office.svg", 16, 16}, {"m-jpg.svg", 16, 16}, {"m-bmp.svg", 16, 16},
    {"b-search.svg", 24, 24}, {"b-photo.svg", 24, 24}, {"b-up.svg", 24, 24},
    {"b-down.svg", 24, 24}, {"b-everyone.svg", 24, 24},
    {"b-dial.svg", 16, 16}, {"b-help.svg", 16, 16}, {"b-exit.svg", 16, 16},
    {"b-ok.svg", 16, 16}, {"b-cancel.svg", 16, 16}, {"b-remark.svg", 16, 16},
    {"b-chat.svg", 16, 16}, {"b-mail.svg", 16, 16}, {"b-web.svg", 16, 16},
    {"b-txt.svg", 16, 16}, {"b-htm.svg", 16, 16}, {"b-xls.svg", 16, 16},
    {"b-vcf.svg", 16, 16},
};

// ":/app/" is the Qt resource prefix, so these paths read compiled-in data, never the disk.
QString resourcePath(const char* file)
{
    return QStringLiteral(":/app/") + QString::fromLatin1(file);
}

TEST(PicturesTest, EveryPictureIsValidAndDrawsInsideItsNominalSize)
{
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.file);
        const QString path = resourcePath(picture.file);
        ASSERT_TRUE(QFile::exists(path));

        QSvgRenderer renderer(path);
        // Stops this picture's checks when the file does not parse as SVG.
        ASSERT_TRUE(renderer.isValid());
        const QSize size(picture.width, picture.height);
        EXPECT_EQ(renderer.defaultSize(), size);

        // Premultiplied ARGB filled with transparent, so any pixel with nonzero alpha afterwards
        // was painted by the SVG.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();

        // A picture covers a fair part of its frame, not a stray pixel or two.
        qsizetype covered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        // More than a fifth of the pixels must be touched: for a 16 by 16 icon that means over 51
        // of its 256 pixels.
        EXPECT_GT(covered, image.width() * image.height() / 5);

        // Loads the same file through QIcon as well, and asks it for a pixmap at the nominal size.
        const QIcon icon(path);
        EXPECT_FALSE(icon.isNull());
        EXPECT_FALSE(icon.pixmap(size).isNull());
    }
}

TEST(PicturesTest, WindowIconScalesToEveryIconSize)
{
    const QIcon icon(resourcePath("lorvane.svg"));
    // Spans from a third of the 48-pixel nominal size up to more than five times it.
    for (int side : {16, 32, 48, 256}) {
        SCOPED_TRACE(side);
        const QImage image = icon.pixmap(side, side).toImage();
        // QIcon::pixmap may return a smaller pixmap than asked for, and the pixel read below needs
        // the full square.
        ASSERT_EQ(image.size(), QSize(side, side));
        // The book sits in the middle of the square.
        EXPECT_GT(qAlpha(image.pixel(side / 2, side / 2)), 200);
    }
}

TEST(PicturesTest, FolderHoldsExactlyTheListedPicturesAndTheReadmeNamesThemAll)
{
    QSet<QString> expected;
    for (const Picture& picture : kPictures)
        expected.insert(QString::fromLatin1(picture.file));

    // The filter keeps README.md and anything else but SVG files out; the two sides are compared
    // as sets, so order does not matter.
    const QStringList present = QDir(QStringLiteral(":/app")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    EXPECT_EQ(QSet<QString>(present.begin(), present.end()), expected);

    QFile readme(QStringLiteral(":/app/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // Each name must appear wrapped in backticks, as Markdown code.
    for (const QString& file : expected)
        EXPECT_TRUE(text.contains(QLatin1Char('`') + file + QLatin1Char('`'))) << file.toStdString();
}

} // namespace
} // namespace lv
