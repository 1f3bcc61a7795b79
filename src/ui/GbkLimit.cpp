#include "ui/GbkLimit.h"

#include "ui/QtText.h"

#include <QLineEdit>
#include <QValidator>

namespace lv::ui {

namespace {

// Judges every change before the line takes it, so a character typed into the middle
// of a full field, or a paste that would overflow it, is refused whole instead of the
// text being cut at its end afterwards.
class GbkByteValidator : public QValidator {
public:
    GbkByteValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

    State validate(QString& input, int&) const override
    {
        return static_cast<int>(qStringToGbk(input).size()) <= maxBytes_ ? Acceptable : Invalid;
    }

private:
    int maxBytes_;
};

} // namespace

void limitGbkBytes(QLineEdit* edit, int maxBytes)
{
    edit->setValidator(new GbkByteValidator(maxBytes, edit));
}

} // namespace lv::ui
