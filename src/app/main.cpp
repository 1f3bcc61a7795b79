/*
 * Prepares the process for CPhotoView before QApplication is created, then returns the app's run
 * result as the exit code.
 */
#include "app/CAddressBookApp.h"
#include "app/CPhotoView.h"

#include <QApplication>

int main(int argc, char** argv)
{
    lv::app::CPhotoView::prepareProcess();
    QApplication application(argc, argv);
    return lv::app::CAddressBookApp().run();
}
