// What a Qt developer would build for the same book: a QStandardItemModel with one
// QStandardItem per field, text decoded from GBK, and a QSortFilterProxyModel over it
// for the keyword search. The core's figures are compared with these.
//
//   lorvane-bench-qt load BOOK
//   lorvane-bench-qt proxy BOOK KEYWORD REPS             (KEYWORD in UTF-8)

#include "Measure.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lv::bench {
namespace {

constexpr int kFields = 13;

int usage()
{
    std::fprintf(stderr, "usage: lorvane-bench-qt load BOOK | proxy BOOK KEYWORD REPS\n");
    return 2;
}

// Reads the book into model: every line a row, every comma-separated field an item.
bool fillModel(const QString& path, QStandardItemModel& model)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return false;
    }
    QStringDecoder decoder("GB18030");
    if (!decoder.isValid()) {
        std::fprintf(stderr, "no GB18030 codec in this Qt\n");
        return false;
    }
    const QString text = decoder(file.readAll());
    model.setColumnCount(kFields);
    for (const QStringView line : QStringView(text).split(u"\r\n", Qt::SkipEmptyParts)) {
        QList<QStandardItem*> items;
        items.reserve(kFields);
        for (const QStringView field : line.split(u','))
            items.append(new QStandardItem(field.toString()));
        model.appendRow(items);
    }
    return true;
}

int loadCommand(const QString& path)
{
    const long before = rssKb();
    const Stopwatch watch;
    QStandardItemModel model;
    if (!fillModel(path, model))
        return 1;
    const double ms = watch.ms();
    const long after = rssKb();
    report("load_ms", ms);
    report("rss_kb", static_cast<long long>(after - before));
    report("rows", static_cast<long long>(model.rowCount()));
    return 0;
}

int proxyCommand(const QString& path, const QString& keyword, int reps)
{
    QStandardItemModel model;
    if (!fillModel(path, model))
        return 1;
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterKeyColumn(-1);
    for (int i = 0; i < reps; ++i) {
        proxy.setFilterFixedString(QString());
        (void)proxy.rowCount();
        const Stopwatch watch;
        proxy.setFilterFixedString(keyword);
        const int shown = proxy.rowCount();
        report("proxy_ms", watch.ms());
        if (i == 0)
            report("proxy_shown", static_cast<long long>(shown));
    }
    return 0;
}

} // namespace
} // namespace lv::bench

int main(int argc, char** argv)
{
    using namespace lv::bench;
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (command == "load" && argc == 3)
        return loadCommand(path);
    if (command == "proxy" && argc == 5) {
        const int reps = std::atoi(argv[4]);
        return proxyCommand(path, QString::fromUtf8(argv[3]), reps > 0 ? reps : 1);
    }
    return usage();
}
