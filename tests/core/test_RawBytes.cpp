/*
 * Checks that RawBytes produces, byte for byte, what a wxDataOutputStream writes for the same
 * values. StreamBytes runs a callback against a real data stream and returns the result; the tests
 * make matching calls on a RawBytes and compare the two strings, so a change to one sequence of
 * calls must be made in the other too. Doubles are also checked alone through ExtendedDoubleBytes,
 * and further tests write out, clear, reuse and reserve the buffer.
 */
#include "RawBytes.h"

#include <gtest/gtest.h>
#include <wx/datstrm.h>
#include <wx/math.h>
#include <wx/mstream.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// What the toolkit's data output stream writes, with its default settings
// and UTF-8 strings, as the journal's stream is made.
std::string StreamBytes(const std::function<void(wxDataOutputStream&)>& write)
{
    wxMemoryOutputStream sink;
    {
        wxDataOutputStream out(sink, wxConvUTF8);
        write(out);
    }
    std::string bytes(sink.GetLength(), '\0');
    sink.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::vector<double> SampleDoubles()
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,        -0.0,     1.0,      -1.0,     0.1,     -0.1,    0.5,
                                  2.0,        1e300,    -1e300,   1e-300,   DBL_MAX, -DBL_MAX, DBL_MIN,
                                  -DBL_MIN,   DBL_TRUE_MIN, -DBL_TRUE_MIN, 3 * DBL_TRUE_MIN, DBL_MIN / 3,
                                  1e-310,     -4.9e-320, inf,    -inf,     std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(), 595.2756, 841.8898, 0.2, 72.0 / 25.4};
    // The fixed seed gives the same 2000 values on every run, so a failure can be repeated. Taking
    // raw 64-bit patterns instead of numbers from a range spreads the samples over the whole span
    // of exponents and both signs.
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 2000; ++i)
    {
        uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
    }
    return values;
}

} // namespace

TEST(RawBytesTest, DoublesAreTheToolkitsExtendedBytes)
{
    for (double value : SampleDoubles())
    {
        unsigned char ours[10];
        ExtendedDoubleBytes(value, ours);
        wxInt8 toolkit[10];
        wxConvertToIeeeExtended(value, toolkit);
        // Bytes are compared, not values: a NaN is unequal to itself and -0.0 equals 0.0, so
        // comparing doubles would mislead for those samples.
        EXPECT_EQ(std::memcmp(ours, toolkit, 10), 0) << value;

        RawBytes raw;
        raw.PutDouble(value);
        EXPECT_EQ(raw.Bytes(), StreamBytes([&](wxDataOutputStream& out) { out.WriteDouble(value); })) << value;
    }
}

TEST(RawBytesTest, HandWorkedExtendedForms)
{
    struct Case
    {
        double value;
        std::vector<unsigned char> bytes;
    };
    // Two bytes hold the sign and an exponent biased by 16383, and eight hold the mantissa with
    // its leading 1 written out. For 0.75 = 1.5 * 2^-1 the exponent is 16382 = 0x3FFE and the
    // mantissa starts with 0xC0; for -2.0 it is 16384 = 0x4000, which the sign bit turns into
    // 0xC000. Negative zero loses its sign.
    const std::vector<Case> cases = {
        {1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {-2.0, {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {0.75, {0x3F, 0xFE, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The smallest subnormal double, 2^-1074: exponent 16383 - 1074.
        {DBL_TRUE_MIN, {0x3B, 0xCD, 0x80, 0, 0, 0, 0, 0, 0, 0}},
        {-std::numeric_limits<double>::infinity(), {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        unsigned char ours[10];
        ExtendedDoubleBytes(c.value, ours);
        EXPECT_EQ(std::vector<unsigned char>(ours, ours + 10), c.bytes) << c.value;
    }
}

TEST(RawBytesTest, IntegersBytesAndStringsAsTheDataStream)
{
    // The explicit length 10 keeps the text after the embedded nul, which would otherwise end the
    // string. A lone surrogate has no valid UTF-8 form, so the rule there is to agree with
    // whatever the data stream writes.
    const std::vector<wxString> texts = {wxString(),
                                         wxS("a"),
                                         wxS("/tmp/job folder/pages.pdf"),
                                         wxString::FromUTF8("Spot \xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x98\x80"),
                                         wxString(L"nul\0inside", 10),
                                         wxString(L"lone \xD800 surrogate")};
    for (const wxString& text : texts)
    {
        RawBytes raw;
        raw.Put32(0xA3C91F2B);
        raw.Put8(0xFE);
        raw.PutString(text);
        // Coming after the string, this also shows that the string ended at the right place. The
        // cast wraps -7 to 0xFFFFFFF9.
        raw.Put32(static_cast<uint32_t>(-7));
        const std::string expected = StreamBytes([&](wxDataOutputStream& out) {
            out.Write32(0xA3C91F2B);
            out.Write8(0xFE);
            out.WriteString(text);
            out.Write32(static_cast<wxUint32>(-7));
        });
        EXPECT_EQ(raw.Bytes(), expected) << text.length();
    }
}

TEST(RawBytesTest, WriteToEmptiesTheBufferIntoTheStream)
{
    RawBytes raw;
    raw.Put32(1);
    raw.PutDouble(0.5);
    wxMemoryOutputStream sink;
    raw.WriteTo(sink);
    EXPECT_TRUE(raw.Empty());
    // Four bytes for the integer and ten for the double. The second WriteTo adds nothing because
    // the first emptied the buffer, and the one byte put afterwards makes 15.
    EXPECT_EQ(sink.GetLength(), 14);
    raw.WriteTo(sink);
    EXPECT_EQ(sink.GetLength(), 14);
    raw.Put8(9);
    raw.WriteTo(sink);
    EXPECT_EQ(sink.GetLength(), 15);
}

TEST(RawBytesTest, LongRunsOfWritesGrowTheBufferAndMatchTheDataStreamAfterAClear)
{
    // Writes that cross the buffer's growth several times, a text longer
    // than the first buffer, plain and non-ASCII texts, and the same again
    // after a clear, where the buffer's old bytes must not show through.
    const wxString longText(wxS('p'), 700);
    const wxString accented = wxString::FromUTF8("Sch\xc3\xb6n \xe6\xbc\xa2");
    auto writeRaw = [&](RawBytes& raw, int round) {
        for (int i = 0; i < 300; ++i)
        {
            raw.Put8(static_cast<uint8_t>(i + round));
            raw.Put32(static_cast<uint32_t>(i * 2654435761u + round));
            raw.PutDouble(i * 0.1 - round);
            raw.PutString(i % 3 == 0 ? longText : i % 3 == 1 ? accented : wxString());
        }
    };
    auto writeStream = [&](wxDataOutputStream& out, int round) {
        for (int i = 0; i < 300; ++i)
        {
            out.Write8(static_cast<wxUint8>(i + round));
            out.Write32(static_cast<wxUint32>(i * 2654435761u + round));
            out.WriteDouble(i * 0.1 - round);
            out.WriteString(i % 3 == 0 ? longText : i % 3 == 1 ? accented : wxString());
        }
    };
    RawBytes raw;
    writeRaw(raw, 0);
    EXPECT_EQ(raw.Bytes(), StreamBytes([&](wxDataOutputStream& out) { writeStream(out, 0); }));
    raw.Clear();
    EXPECT_TRUE(raw.Empty());
    raw.Put8(0xAB);
    EXPECT_EQ(raw.Bytes(), std::string(1, '\xAB'));
    raw.Clear();
    // Round 1 shifts the numbers by one, so bytes left over from round 0 would not match.
    writeRaw(raw, 1);
    EXPECT_EQ(raw.Bytes(), StreamBytes([&](wxDataOutputStream& out) { writeStream(out, 1); }));

    // Room taken up front holds no bytes; what is written is the same.
    RawBytes reserved;
    reserved.Reserve(1000);
    EXPECT_TRUE(reserved.Empty());
    writeRaw(reserved, 0);
    EXPECT_EQ(reserved.Bytes(), StreamBytes([&](wxDataOutputStream& out) { writeStream(out, 0); }));
}
