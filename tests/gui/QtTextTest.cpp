#include "base/Gbk.h"
#include "ui/QtText.h"

#include <gtest/gtest.h>

namespace lv::ui {
namespace {

// The GBK code page reads a lone 0x80 as the euro sign; GB18030 has no such byte.
TEST(QtTextTest, TheEuroByteCrossesBothWays)
{
    const QString euro(QChar(0x20AC));
    struct Case {
        std::string bytes;
        QString text;
        const char* why;
    };
    const Case cases[] = {
        {"\x80", euro, "alone"},
        {"a\x80" "b", "a" + euro + "b", "between letters"},
        {gbk("李") + "\x80" + gbk("明"), QStringLiteral("李") + euro + QStringLiteral("明"), "between characters"},
        {"\x80\x80", euro + euro, "twice in a row"},
        {"1\x80", "1" + euro, "last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(gbkToQString(c.bytes), c.text);
        EXPECT_EQ(qStringToGbk(c.text), c.bytes);
    }
}

TEST(QtTextTest, A0x80InsideACharacterIsNoEuro)
{
    struct Case {
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"\x81\x80", "a trail byte of a two-byte character"},
        {"\xC0\x80" "x", "a trail byte before a letter"},
        {"\x81\x30\x81\x30", "a four-byte character, which has no 0x80 at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString text = gbkToQString(c.bytes);
        EXPECT_EQ(text, QString::fromStdString(toUtf8(c.bytes)));
        EXPECT_FALSE(text.contains(QChar(0x20AC)));
        EXPECT_EQ(qStringToGbk(text), c.bytes);
    }
    // A lead byte with a bad trail is one bad byte; the 0x80 after it stands alone.
    EXPECT_EQ(gbkToQString("\x81\x20\x80"), QStringLiteral("\uFFFD \u20AC"));
    // A 0x80 after a cut-off four-byte form is read afresh as well.
    EXPECT_EQ(gbkToQString("\x81\x30\x80"), QStringLiteral("\uFFFD0\u20AC"));
}

} // namespace
} // namespace lv::ui
