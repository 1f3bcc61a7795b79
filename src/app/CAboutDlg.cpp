/*
 * Builds the About dialog: a 96-pixel picture beside rich text naming the program, with an OK
 * button underneath that accepts the dialog. The text takes the row's spare width, and a stretch
 * pushes the button to the right.
 */
#include "app/CAboutDlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("aboutDialog");
    setWindowTitle(QStringLiteral("关于Lorvane"));
    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/app/about.svg")).pixmap(QSize(96, 96)));
    auto* name = new QLabel(QStringLiteral("<b style='font-size:16pt'>LorvaneV3.2</b><br>个人通讯录<br><br>"
                                           "联系人、分组、查找、拨号、邮件、打印与备份。"),
                            this);
    name->setObjectName("aboutText");
    auto* ok = new QPushButton(QIcon(QStringLiteral(":/app/b-ok.svg")), QStringLiteral("确定"), this);
    ok->setObjectName("ok");
    // Being the default button, OK is pressed by Enter as well as by a click.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    // AlignTop keeps the picture at the top when the text is taller.
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addWidget(name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace lv::app
