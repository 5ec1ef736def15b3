#include "PSFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Case
{
    const char* program;
    std::vector<double> inputs;
    std::vector<double> expected;
};

void ExpectOutputs(const Case& c)
{
    SCOPED_TRACE(c.program);
    PSFunc f(c.program);
    std::vector<double> values = c.inputs;
    ASSERT_TRUE(f.Evaluate(values));
    ASSERT_EQ(values.size(), c.expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], c.expected[i], 1e-12) << "output " << i;
}

void ExpectFailure(const char* program, std::vector<double> inputs = {})
{
    SCOPED_TRACE(program);
    PSFunc f(program);
    const std::vector<double> before = inputs;
    EXPECT_FALSE(f.Evaluate(inputs));
    // The caller's values stay as they were, so it can fall back to its own.
    EXPECT_EQ(inputs, before);
}
} // namespace

TEST(PSFuncTest, Arithmetic)
{
    const Case cases[] = {
        {"{ 1 2 add }", {}, {3}},
        {"{ 0.5 mul }", {1.0}, {0.5}},
        {"{ 0,5 mul }", {1.0}, {0.5}},
        {"{ 1 exch sub }", {0.25}, {0.75}},
        {"{ 3 -4 mul abs }", {}, {12}},
        {"{ -2.5 neg }", {}, {2.5}},
        {"{ 1 4 div }", {}, {0.25}},
        {"{ 7 2 idiv }", {}, {3}},
        {"{ -7 2 idiv }", {}, {-3}},
        {"{ 7.9 2 idiv }", {}, {3}},
        {"{ -7 2 mod }", {}, {-1}},
        {"{ 7 -2 mod }", {}, {1}},
        {"{ 1.2 ceiling -1.2 ceiling }", {}, {2, -1}},
        {"{ 1.8 floor -1.2 floor }", {}, {1, -2}},
        {"{ 2.5 round -2.5 round 0.4 round -0.6 round }", {}, {3, -2, 0, -1}},
        {"{ -1.7 truncate 1.7 truncate }", {}, {-1, 1}},
        {"{ 16 sqrt }", {}, {4}},
        {"{ 90 sin 0 cos 180 sin 30 sin -90 sin }", {}, {1, 1, 0, 0.5, -1}},
        {"{ 2 10 exp 4 0.5 exp }", {}, {1024, 2}},
        {"{ 1 ln 1000 log }", {}, {0, 3}},
        {"{ -3.9 cvi 7 cvr }", {}, {-3, 7}},
        {"{ 1 1 atan 0 -1 atan -1 0 atan }", {}, {45, 180, 270}},
        // Integer results that leave 32 bits become reals instead of wrapping.
        {"{ 2147483647 1 add }", {}, {2147483648.0}},
        {"{ -2147483648 neg }", {}, {2147483648.0}},
        {"{ 65536 65536 mul }", {}, {4294967296.0}},
        {"{ 3000000000 }", {}, {3000000000.0}},
        {"{ 1e2 2.5E-1 }", {}, {100, 0.25}},
    };
    for (const Case& c : cases)
        ExpectOutputs(c);
}

TEST(PSFuncTest, RelationalBooleanAndBitwise)
{
    // A boolean left on the stack comes out as 0, so each test turns its
    // truth into a number with ifelse.
    const Case cases[] = {
        {"{ 1 1.0 eq }", {}, {0}},
        {"{ 1 1.0 eq { 1 } { 0 } ifelse }", {}, {1}},
        {"{ 1 2 eq { 1 } { 0 } ifelse }", {}, {0}},
        {"{ true true eq { 1 } { 0 } ifelse }", {}, {1}},
        {"{ true 1 eq { 1 } { 0 } ifelse }", {}, {0}},
        {"{ 1 2 ne { 1 } { 0 } ifelse }", {}, {1}},
        {"{ 2 2 ge { 1 } { 0 } ifelse }", {}, {1}},
        {"{ 2 2 gt { 1 } { 0 } ifelse }", {}, {0}},
        {"{ 1.5 2 le { 1 } { 0 } ifelse }", {}, {1}},
        {"{ 3 2 lt { 1 } { 0 } ifelse }", {}, {0}},
        {"{ true false and { 1 } { 0 } ifelse }", {}, {0}},
        {"{ true false or { 1 } { 0 } ifelse }", {}, {1}},
        {"{ true true xor { 1 } { 0 } ifelse }", {}, {0}},
        {"{ false not { 1 } { 0 } ifelse }", {}, {1}},
        {"{ 12 10 and 12 10 or 12 10 xor }", {}, {8, 14, 6}},
        {"{ 0 not 5 not }", {}, {-1, -6}},
        {"{ 1 3 bitshift 8 -3 bitshift -8 -1 bitshift }", {}, {8, 1, -4}},
        {"{ 1 31 bitshift 1 32 bitshift -1 -40 bitshift }", {}, {-2147483648.0, 0, -1}},
    };
    for (const Case& c : cases)
        ExpectOutputs(c);
}

TEST(PSFuncTest, Conditionals)
{
    const Case cases[] = {
        {"{ dup 0 ne { 1 } { 0 } ifelse }", {1.0}, {1, 1}},
        {"{ dup 0 ne { 1 } { 0 } ifelse }", {0.0}, {0, 0}},
        {"{ dup 0.5 gt { 2 mul } if }", {0.75}, {1.5}},
        {"{ dup 0.5 gt { 2 mul } if }", {0.25}, {0.25}},
        // Nested procedures, and a condition taken from a number: a double
        // counts by its integer part.
        {"{ dup 0.5 lt { 0 } { dup 1 eq { 2 } { 1 } ifelse } ifelse }", {1.0}, {1, 2}},
        {"{ dup 0.5 lt { 0 } { dup 1 eq { 2 } { 1 } ifelse } ifelse }", {0.7}, {0.7, 1}},
        {"{ 0.7 { 5 } if 1 { 6 } if }", {}, {6}},
        // An unreached procedure is not run, even with a token that would fail.
        {"{ false { foo } if 4 }", {}, {4}},
        {"{ {1} {2} ifelse }", {0.0}, {2}},
    };
    for (const Case& c : cases)
        ExpectOutputs(c);
}

TEST(PSFuncTest, StackOperators)
{
    const Case cases[] = {
        {"{ 1 2 3 2 copy }", {}, {1, 2, 3, 2, 3}},
        {"{ 1 2 3 0 copy }", {}, {1, 2, 3}},
        {"{ 1 2 3 3 1 roll }", {}, {3, 1, 2}},
        {"{ 1 2 3 3 -1 roll }", {}, {2, 3, 1}},
        {"{ 1 2 3 4 2 2 roll }", {}, {1, 2, 3, 4}},
        {"{ 1 2 3 4 3 5 roll }", {}, {1, 3, 4, 2}},
        {"{ 1 2 3 0 7 roll }", {}, {1, 2, 3}},
        // A huge step count is reduced to the remainder of whole turns.
        {"{ 1 2 3 3 2147483647 roll }", {}, {3, 1, 2}},
        {"{ 10 20 30 0 index }", {}, {10, 20, 30, 30}},
        {"{ 10 20 30 2 index }", {}, {10, 20, 30, 10}},
        {"{ 1 2 dup }", {}, {1, 2, 2}},
        {"{ 1 2 exch }", {}, {2, 1}},
        {"{ 1 2 pop }", {}, {1}},
    };
    for (const Case& c : cases)
        ExpectOutputs(c);
}

TEST(PSFuncTest, EveryFailureLeavesTheCallersValues)
{
    const char* failing[] = {
        "", "{ 1 foo }", "{ true { 1 } }", "{ { 1 } { 2 } if }", "{ 1 { 2 } ifelse }", "{ if }",
        // Missing operands.
        "{ add }", "{ 1 add }", "{ neg }", "{ pop pop pop }", "{ exch }", "{ dup }", "{ 1 atan }",
        "{ { 1 } if }", "{ 1 2 roll }",
        // Division by zero and undefined results.
        "{ 1 0 div }", "{ 1 0.0 div }", "{ 0 0 div }", "{ 1 0 idiv }", "{ 1 0 mod }",
        "{ -2147483648 -1 idiv }", "{ -1 sqrt }", "{ 0 ln }", "{ -1 log }", "{ 0 -1 exp }",
        "{ -8 0.5 exp }", "{ 10 400 exp }", "{ 0 0 atan }",
        // Wrongly typed operands.
        "{ 7 2.0 idiv }", "{ 7 2.0 mod }", "{ true abs }", "{ true sqrt }", "{ 1.5 not }",
        "{ 1.0 2 bitshift }", "{ 1 2.0 and }", "{ 1 true lt }", "{ 1e10 cvi }", "{ true cvr }",
        // Counts beyond the stack, or negative.
        "{ 1 2 3 copy }", "{ 1 -1 copy }", "{ 1 1 index }", "{ 1 -1 index }", "{ 1 2 3 1 roll }",
        "{ 1 2 -1 1 roll }", "{ 1 true copy }",
        // Unbalanced braces: a program cut short, or a stray closing one.
        "{ 1 2 add", "{ 0.5 { 1 } if", "1 2 add }",
        // Numbers the C runtime would read but PostScript would not.
        "{ inf }", "{ nan }", "{ 0x10 }", "{ 1.2.3 }",
    };
    for (const char* program : failing)
        ExpectFailure(program);

    // With inputs on the stack: the caller's inputs come back unchanged.
    const char* failingWithInputs[] = {"{ pop pop pop }", "{ 1 0 div }", "{ 3 index }", "{ bad }"};
    for (const char* program : failingWithInputs)
        ExpectFailure(program, {0.4, 0.6});
}

TEST(PSFuncTest, LinesAndTabsSeparateTokensLikeBlanks)
{
    // Producers write programs over several lines; a line break, a tab or a
    // form feed separates tokens, and "%" starts a comment.
    const Case cases[] = {
        {"{\ndup\t0.5\rmul\r\nexch\f0\n}", {0.8}, {0.4, 0.8, 0}},
        {"{dup 2 mul % twice the tint\n exch}", {0.3}, {0.6, 0.3}},
        {"  1{2}if  ", {}, {2}},
    };
    for (const Case& c : cases)
        ExpectOutputs(c);

    PSFunc f("{dup 0.5\nmul}");
    const wxArrayString& tokens = f.Tokens();
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[2], "0.5");
    EXPECT_EQ(tokens[3], "mul");
}

TEST(PSFuncTest, DomainAndRangeClip)
{
    // Inputs clipped into the domain before the program, outputs into the range after.
    PSFunc f("{ dup 2 mul exch 1 sub }");
    f.SetDomain({0, 1});
    f.SetRange({0, 1.5, -0.5, 0});

    std::vector<double> values{1.8};
    ASSERT_TRUE(f.Evaluate(values));
    // Input 1.8 -> 1: outputs 2 (clipped to 1.5) and 0.
    EXPECT_EQ(values, (std::vector<double>{1.5, 0}));

    values = {-3};
    ASSERT_TRUE(f.Evaluate(values));
    // Input -3 -> 0: outputs 0 and -1 (clipped to -0.5).
    EXPECT_EQ(values, (std::vector<double>{0, -0.5}));

    values = {0.5};
    ASSERT_TRUE(f.Evaluate(values));
    EXPECT_EQ(values, (std::vector<double>{1, -0.5}));
}

TEST(PSFuncTest, DomainAndRangeMismatchesFail)
{
    struct Bounds
    {
        std::vector<double> domain;
        std::vector<double> range;
        std::vector<double> inputs;
    };
    // The program gives one output per input.
    const Bounds failing[] = {
        {{0, 1, 0, 1}, {}, {0.5}},       // two inputs asked for, one given
        {{}, {0, 1, 0, 1}, {0.5}},       // two outputs asked for, one left
        {{0, 1, 0}, {}, {0.5}},          // odd domain
        {{1, 0}, {}, {0.5}},             // lower bound above upper
        {{}, {0, 1, 2}, {0.5}},          // odd range
    };
    for (const Bounds& b : failing)
    {
        PSFunc f("{ 2 mul }");
        f.SetDomain(b.domain);
        f.SetRange(b.range);
        std::vector<double> values = b.inputs;
        EXPECT_FALSE(f.Evaluate(values));
        EXPECT_EQ(values, b.inputs);
    }
}

TEST(PSFuncTest, SpotColourTintTransformToCmyk)
{
    // tint t -> C t, M 0.5 t, Y 0, K 0, written the way producers do.
    PSFunc f("{dup 0.5 mul exch 0 exch 3 1 roll 0}");
    f.SetDomain({0, 1});
    f.SetRange({0, 1, 0, 1, 0, 1, 0, 1});
    // Hand-worked for t = 1: dup -> 1 1; 0.5 mul -> 1 0.5; exch -> 0.5 1;
    // 0 exch -> 0.5 0 1; 3 1 roll -> 1 0.5 0; 0 -> 1 0.5 0 0.
    // That is C 1, M 0.5, Y 0, K 0.
    std::vector<double> values{1.0};
    ASSERT_TRUE(f.Evaluate(values));
    EXPECT_EQ(values, (std::vector<double>{1, 0.5, 0, 0}));

    // The same object again, at a tint of 0.4: 0.4 0.2 0 0.
    values = {0.4};
    ASSERT_TRUE(f.Evaluate(values));
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], 0.4, 1e-12);
    EXPECT_NEAR(values[1], 0.2, 1e-12);
    EXPECT_EQ(values[2], 0.0);
    EXPECT_EQ(values[3], 0.0);

    // A black-only ink: t -> 0 0 0 t.
    PSFunc black("{0 0 0 4 -1 roll}");
    black.SetDomain({0, 1});
    black.SetRange({0, 1, 0, 1, 0, 1, 0, 1});
    values = {1.0};
    ASSERT_TRUE(black.Evaluate(values));
    EXPECT_EQ(values, (std::vector<double>{0, 0, 0, 1}));
}

TEST(PSFuncTest, HostileProgramsFailWithinTheirLimits)
{
    // The operand stack holds at most MaxStack values.
    std::string full = "{";
    for (size_t i = 0; i < PSFunc::MaxStack; ++i)
        full += " 1";
    ExpectOutputs({(full + " }").c_str(), {}, std::vector<double>(PSFunc::MaxStack, 1)});
    ExpectFailure((full + " 1 }").c_str());
    ExpectFailure((full + " dup }").c_str());
    // Doubling with copy stops at the limit instead of growing without end.
    std::string doubling = "{ 1";
    for (int i = 0; i < 10; ++i)
        doubling += " " + std::to_string(1 << i) + " copy";
    ExpectFailure((doubling + " }").c_str());
    // Too many inputs for the stack.
    ExpectFailure("{ }", std::vector<double>(PSFunc::MaxStack + 1, 0.5));

    // Procedures nest at most MaxNesting deep, counting the outer braces.
    auto nested = [](int depth) {
        std::string p;
        for (int i = 0; i < depth; ++i)
            p += i == 0 ? "{ " : "true { ";
        p += "7 ";
        for (int i = depth - 1; i >= 0; --i)
            p += i == 0 ? "}" : "} if ";
        return p;
    };
    ExpectOutputs({nested(PSFunc::MaxNesting).c_str(), {}, {7}});
    ExpectFailure(nested(PSFunc::MaxNesting + 1).c_str());
    ExpectFailure((std::string(1000, '{') + std::string(1000, '}')).c_str());

    // A program text longer than the limit is not run at all.
    std::string longProgram = "{";
    while (longProgram.size() <= PSFunc::MaxProgramLength)
        longProgram += " 1 pop";
    ExpectFailure((longProgram + " }").c_str());
}

TEST(PSFuncTest, VariantConversions)
{
    EXPECT_EQ(VariantToDouble(wxVariant(3L)), 3.0);
    EXPECT_EQ(VariantToDouble(wxVariant(2.5)), 2.5);
    EXPECT_EQ(VariantToDouble(wxVariant(true)), 0.0);
    EXPECT_EQ(VariantToDouble(wxVariant(wxString("1"))), 0.0);
    EXPECT_EQ(VariantToInt(wxVariant(-2.9)), -2);
    EXPECT_EQ(VariantToInt(wxVariant(5L)), 5);
    EXPECT_EQ(VariantToInt(wxVariant(true)), 0);
    EXPECT_EQ(VariantToInt(wxVariant(1e20)), 2147483647);
    EXPECT_EQ(VariantToInt(wxVariant(-1e20)), -2147483647 - 1);
}

TEST(PSFuncTest, RandomProgramsEitherFailCleanlyOrGiveFiniteValues)
{
    // Programs glued from random tokens, including extreme numbers and
    // unbalanced braces: each evaluation fails without touching the inputs,
    // or gives at most MaxStack finite values.
    const char* pieces[] = {
        "{", "}", "if", "ifelse", "0", "1", "-1", "2", "3", "100", "2147483647", "-2147483648", "0.5", "-0.0",
        "1e308", "true", "false", "abs", "neg", "add", "sub", "mul", "div", "idiv", "mod", "ceiling", "floor",
        "round", "truncate", "sqrt", "sin", "cos", "atan", "exp", "ln", "log", "cvi", "cvr", "eq", "ne", "ge",
        "gt", "le", "lt", "and", "or", "xor", "not", "bitshift", "dup", "exch", "pop", "copy", "index", "roll"};
    const size_t pieceCount = sizeof(pieces) / sizeof(pieces[0]);
    std::mt19937 random(20261214);
    int succeeded = 0;
    for (int round = 0; round < 10000; ++round)
    {
        std::string text = "{";
        const size_t length = random() % 40;
        for (size_t i = 0; i < length; ++i)
            text += std::string(" ") + pieces[random() % pieceCount];
        if (random() % 8 != 0)
            text += " }";
        PSFunc f(text);
        const std::vector<double> inputs{0.25, 1.0};
        std::vector<double> values = inputs;
        if (f.Evaluate(values))
        {
            ++succeeded;
            ASSERT_LE(values.size(), PSFunc::MaxStack) << text;
            for (const double v : values)
                ASSERT_TRUE(std::isfinite(v)) << text;
        }
        else
        {
            ASSERT_EQ(values, inputs) << text;
        }
    }
    // The mix must exercise the success path too, or it proves little.
    EXPECT_GT(succeeded, 100);
}
