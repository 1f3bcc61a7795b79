#include "base/Gbk.h"
#include "exchange/TextCodec.h"

#include <gtest/gtest.h>

namespace lv::exchange {
namespace {

TEST(TextCodecTest, AgreesWithTheProgramsDecoderOnEveryDoubleBytePair)
{
    // Every lead and trail byte, valid pairs and not, each pair behind an 'x' so a
    // pair that is no character cannot join the next one.
    std::string all;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x3F; trail <= 0xFF; ++trail)
            all += {'x', static_cast<char>(lead), static_cast<char>(trail)};
    EXPECT_EQ(utf8Of(all), toUtf8(all));
}

TEST(TextCodecTest, DecodesLikeTheProgramsDecoder)
{
    struct Case {
        const char* why;
        std::string gbk;
    };
    const Case cases[] = {
        {"ASCII", "a,b;\\c"},
        {"Chinese", gbk("张三 李四")},
        {"a four-byte sequence of a character outside the plane", "\x95\x32\x82\x36"},
        {"a four-byte sequence inside the plane (U+0080)", "\x81\x30\x81\x30"},
        {"a lead byte at the end", "a\xB0"},
        {"a lead byte before a digit that starts no four-byte sequence", "\xB0\x31z"},
        {"a byte that starts nothing", "\xFF"},
        // What the window writes for a replacement character it showed, when the
        // cell is edited: one character, not four bytes read one by one.
        {"the four-byte sequence of U+FFFD itself", "\x84\x31\xA4\x37" + gbk("张")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(utf8Of(c.gbk), toUtf8(c.gbk));
    }
}

TEST(TextCodecTest, LoneEightyIsTheEuroSignAsTheWindowShowsIt)
{
    EXPECT_EQ(utf8Of("5\x80"), "5€");
    EXPECT_EQ(utf8Of("\xC0\x80"), toUtf8("\xC0\x80")) << "0x80 as a trail byte is part of a character";
}

TEST(TextCodecTest, Utf16UsesSurrogatePairsOutsideThePlane)
{
    std::u16string out;
    appendUtf16(gbk("张a") + "\x95\x32\x82\x36" + "\xFF", out);
    EXPECT_EQ(out, (std::u16string{u'张', u'a', char16_t{0xD840}, char16_t{0xDC00}, char16_t{0xFFFD}}));
}

} // namespace
} // namespace lv::exchange
