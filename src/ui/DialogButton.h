#pragma once
// A dialog's push button with a picture of res/app, found by tests under its name.

#include <QString>

class QPushButton;
class QWidget;

namespace lv::ui {

// Returns a button reading text with the picture ":/app/<picture>.svg", named name;
// Enter does not press it unless it is made the default.
QPushButton* dialogButton(const QString& text, const char* picture, const char* name, QWidget* parent);

} // namespace lv::ui
