// One QApplication on the offscreen platform for every GUI test, with the Chinese
// fonts the program substitutes for its Windows face names, readied for the browser
// engine of the photo and calendar windows. Sync passwords stay in the test's own
// folder: the desktop's keyring of whoever runs the tests is never touched.

#include "app/CPhotoView.h"
#include "platform/SecretStore.h"
#include "ui/Fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    lv::app::CPhotoView::prepareProcess();
    lv::platform::SecretStore::setFileOnly(true);
    QApplication app(argc, argv);
    lv::ui::installFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
