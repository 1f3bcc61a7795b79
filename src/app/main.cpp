#include "app/CAddressBookApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return lv::app::CAddressBookApp().run();
}
