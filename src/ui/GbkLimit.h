#pragma once
// Byte limits of edit fields: the stored texts are GBK, so a field that holds at most
// n bytes takes n Latin letters but only n/2 Chinese characters.

class QLineEdit;

namespace lv::ui {

// Makes the line edit refuse whatever would take its GBK form past maxBytes.
void limitGbkBytes(QLineEdit* edit, int maxBytes);

} // namespace lv::ui
