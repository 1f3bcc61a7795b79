#pragma once
// The photo window: the photo of one contact in a browser view, with 设置 (choose a
// picture), 删除 (forget it), 提示 (what to know about photos) and 返回.

#include "app/PhotoAlbum.h"

#include <QDialog>

namespace lv {
class Prompt;
}

namespace lv::app {

class CPhotoView;

class CPhotoDlg : public QDialog {
    Q_OBJECT
public:
    // Opens on the photo of row (the focus row; 0 or less for none).
    CPhotoDlg(book::ContactBook& book, int row, Prompt& prompt, QWidget* parent = nullptr);

    CPhotoView& view() const { return *view_; }

private:
    void OnSetPhoto();
    void OnRemovePhoto();
    void OnHint();

    PhotoAlbum album_;
    int row_;
    Prompt& prompt_;
    CPhotoView* view_ = nullptr;
};

// The calendar window: the calendar page of the program directory in a browser view.
class CCalendarDlg : public QDialog {
    Q_OBJECT
public:
    CCalendarDlg(book::ContactBook& book, QWidget* parent = nullptr);

    CPhotoView& view() const { return *view_; }

private:
    CPhotoView* view_ = nullptr;
};

} // namespace lv::app
