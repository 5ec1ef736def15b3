#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/variant.h>

// A PDF calculator function (function type 4): a small PostScript program of
// numbers, booleans and operators in braces, with "if" and "ifelse" as the
// only control flow. Source documents use it for the tint transforms of
// their spot colours; the engine evaluates it to learn an ink's process
// equivalent.
//
// The program comes from a source document and is treated as hostile: every
// error (an unknown token, a missing operand, an operand of the wrong type, a
// division by zero, a result that is not a finite number, unbalanced braces,
// exceeding the limits below) makes Evaluate answer false and leave the
// caller's values untouched, so that the caller keeps its own default.
//
// Values on the operand stack are variants of type "long" (a 32-bit signed
// integer), "double" or "bool".
class PSFunc
{
public:
    // Limits against a program written to exhaust memory or the call stack.
    // The operand stack is the one PDF consumers are required to provide.
    static constexpr size_t MaxStack = 100;
    static constexpr int MaxNesting = 32;
    static constexpr size_t MaxProgramLength = 65536;

    // Splits the program text into tokens. Never fails; a program that
    // cannot run (braces that do not pair, too deep nesting, too long) only
    // makes every evaluation fail.
    explicit PSFunc(const wxString& program);
    virtual ~PSFunc() = default;

    // The function's "Domain" and "Range" (pairs of lower and upper bounds).
    // With a domain, the inputs must be one per pair and are clipped into it
    // before the program runs; with a range, the program must leave one
    // value per pair, each clipped into it. An array of odd length, or with a
    // pair whose lower bound exceeds its upper one, makes evaluation fail.
    void SetDomain(const std::vector<double>& bounds);
    void SetRange(const std::vector<double>& bounds);

    // values in: the inputs; out: the whole stack after the program, bottom
    // first, as doubles (a boolean gives 0). Each call starts with an empty
    // stack, so one object may evaluate many times. On false the values are
    // as they were.
    bool Evaluate(std::vector<double>& values);

    const wxArrayString& Tokens() const { return tokens; }

private:
    enum class Op : uint8_t
    {
        Unknown, Literal, Open, Close, If, IfElse,
        Abs, Neg, Add, Sub, Mul, Div, Idiv, Mod,
        Ceiling, Floor, Round, Truncate, Sqrt, Sin, Cos, Atan, Exp, Ln, Log, Cvi, Cvr,
        Eq, Ne, Ge, Gt, Le, Lt, And, Or, Xor, Not, Bitshift,
        Dup, Exch, Pop, Copy, Index, Roll
    };
    struct Instruction
    {
        Op op = Op::Unknown;
        wxVariant literal;
    };

    void Tokenise(const wxString& program);
    void Compile();
    // Runs tokens [first, end): the body of one procedure.
    bool Run(size_t first, size_t end, int depth);
    bool Apply(Op op);
    bool Push(const wxVariant& value);
    bool PushDouble(double value);
    bool PushInt(int64_t value);

    wxArrayString tokens;
    std::vector<wxVariant> stack;

    std::vector<Instruction> program;
    // For a "{" token, the index of its "}"; unused for other tokens.
    std::vector<size_t> closing;
    bool runnable = false;

    std::vector<double> domain;
    std::vector<double> range;
    bool boundsValid = true;
};

// A double unchanged, an integer converted, anything else 0.
double VariantToDouble(const wxVariant& value);
// An integer unchanged, a double truncated toward zero (saturated at the
// ends of the 32-bit range, NaN gives 0), anything else 0.
int32_t VariantToInt(const wxVariant& value);
