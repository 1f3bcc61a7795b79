#pragma once
// A dialog's push button with a picture of res/app, found by tests under its name.

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace lv::ui {

// Returns a button reading text with the picture ":/app/<picture>.svg", named name;
// Enter does not press it unless it is made the default.
QPushButton* dialogButton(const QString& text, const char* picture, const char* name, QWidget* parent);

// Returns a row of "确定" (the default, accepting) and "取消" (rejecting), named ok
// and cancel, pushed to the right; more buttons may follow them.
QHBoxLayout* okCancelRow(QDialog* dialog);

} // namespace lv::ui
