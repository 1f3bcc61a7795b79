#include "ui/GbkLimit.h"

#include "ui/QtText.h"

#include <QLineEdit>

namespace lv::ui {

void limitGbkBytes(QLineEdit* edit, int maxBytes)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes](const QString& text) {
        if (static_cast<int>(qStringToGbk(text).size()) <= maxBytes)
            return;
        // Keep the longest prefix that fits, character by character.
        QString kept;
        int bytes = 0;
        for (int i = 0; i < text.size();) {
            const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
            const QString ch = text.mid(i, len);
            const int chBytes = static_cast<int>(qStringToGbk(ch).size());
            if (bytes + chBytes > maxBytes)
                break;
            kept += ch;
            bytes += chBytes;
            i += len;
        }
        const int cursor = std::min(edit->cursorPosition(), static_cast<int>(kept.size()));
        edit->setText(kept);
        edit->setCursorPosition(cursor);
    });
}

} // namespace lv::ui
