/*
 * Runs the small PostScript programs that PDF uses as calculator functions. The constructor cuts
 * the text into tokens and compiles them into instructions, with the place of the closing brace
 * noted for each opening one. Evaluate clips the inputs to the domain, pushes them on the stack,
 * runs the instructions and clips what is left on the stack to the range. Errors travel back as
 * false through Push, Apply and Run, and the caller's values change only on success. The stack is
 * a member that Evaluate clears at its start, so one object can carry out only one evaluation at a
 * time.
 */
#include "PSFunc.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double Pi = 3.14159265358979323846;
// The limits are kept in 64 bits so that results computed in 64 bits can be compared with them
// before they are narrowed.
constexpr int64_t IntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t IntMax = std::numeric_limits<int32_t>::max();

// The variant's type name tells integers, reals and booleans apart; integers are held as "long".
bool IsInt(const wxVariant& v) { return v.GetType() == "long"; }
bool IsDouble(const wxVariant& v) { return v.GetType() == "double"; }
bool IsBool(const wxVariant& v) { return v.GetType() == "bool"; }
bool IsNumber(const wxVariant& v) { return IsInt(v) || IsDouble(v); }

// Integers on the stack come from literals and PushInt, which both keep to 32 bits, so nothing is
// lost here.
int32_t IntOf(const wxVariant& v) { return static_cast<int32_t>(v.GetLong()); }

// An integer, or a double truncated toward zero when it fits 32 bits; a
// boolean, or a double out of range, is no count or integer operand.
bool TakeInt(const wxVariant& v, int32_t& out)
{
    if (IsInt(v))
    {
        out = IntOf(v);
        return true;
    }
    if (!IsDouble(v))
        return false;
    const double t = std::trunc(v.GetDouble());
    // Written as a negated condition so that a NaN, for which both comparisons are false, is
    // refused too; casting it would be undefined.
    if (!(t >= static_cast<double>(IntMin) && t <= static_cast<double>(IntMax)))
        return false;
    out = static_cast<int32_t>(t);
    return true;
}

// The truth of a condition: a double counts by its integer part.
bool Condition(const wxVariant& v)
{
    if (IsBool(v))
        return v.GetBool();
    if (IsInt(v))
        return IntOf(v) != 0;
    // So 0.9 counts as false and -1.2 as true.
    if (IsDouble(v))
        return std::trunc(v.GetDouble()) != 0.0;
    return false;
}

// Sine and cosine of degrees, exact at the quarter turns so that a tint
// program testing "90 sin 1 eq" behaves as its author meant.
double SinDegrees(double degrees)
{
    // The remainder keeps the sign of its operand: -90 stays -90 and becomes 270 by the next step,
    // which then gives exactly -1.
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    if (a == 0.0 || a == 180.0)
        return 0.0;
    if (a == 90.0)
        return 1.0;
    if (a == 270.0)
        return -1.0;
    return std::sin(a * Pi / 180.0);
}

// The cosine goes through the sine a quarter turn ahead and so shares its exact values: 90 degrees
// becomes 180 and gives exactly 0.
double CosDegrees(double degrees) { return SinDegrees(degrees + 90.0); }

// PostScript's rounding: a half goes to the greater neighbour (-2.5 gives -2).
double RoundHalfUp(double x)
{
    // For -2.6 the floor is -3 and the distance 0.4, so the result is -3. The standard round would
    // take -2.5 to -3, away from zero.
    const double below = std::floor(x);
    return (x - below >= 0.5) ? below + 1.0 : below;
}

bool IsPdfWhiteSpace(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    return code == 0 || code == 9 || code == 10 || code == 12 || code == 13 || code == 32;
}

// Bounds hold a lower and an upper limit for each value. With bounds 0 1 0 1, the values 1.5 and
// -0.2 become 1 and 0. Empty bounds mean no limits, and a wrong number of values fails before any
// is changed.
bool ClipInto(std::vector<double>& values, const std::vector<double>& bounds)
{
    if (bounds.empty())
        return true;
    if (values.size() * 2 != bounds.size())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::min(std::max(values[i], bounds[2 * i]), bounds[2 * i + 1]);
    return true;
}

// Limits in the wrong order would make the clipping return the upper one for every value, so they
// are refused. Empty bounds pass.
bool BoundsValid(const std::vector<double>& bounds)
{
    if (bounds.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < bounds.size(); i += 2)
    {
        if (!std::isfinite(bounds[i]) || !std::isfinite(bounds[i + 1]) || bounds[i] > bounds[i + 1])
            return false;
    }
    return true;
}
} // namespace

// Types other than real and integer give 0, so a boolean left on the stack at the end becomes 0 in
// the output.
double VariantToDouble(const wxVariant& value)
{
    if (IsDouble(value))
        return value.GetDouble();
    if (IsInt(value))
        return static_cast<double>(value.GetLong());
    return 0.0;
}

// Unlike TakeInt, this does not fail: a real too large is held at the limit, so 1e12 gives
// 2147483647, and a NaN gives 0. These cases must be sorted out before the cast, which is
// undefined for them.
int32_t VariantToInt(const wxVariant& value)
{
    if (IsInt(value))
        return IntOf(value);
    if (!IsDouble(value))
        return 0;
    const double d = value.GetDouble();
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(IntMax))
        return static_cast<int32_t>(IntMax);
    if (d <= static_cast<double>(IntMin))
        return static_cast<int32_t>(IntMin);
    return static_cast<int32_t>(std::trunc(d));
}

// Compile reads the tokens, so the order matters. A bad program is not reported here; it shows
// when Evaluate returns false.
PSFunc::PSFunc(const wxString& programText)
{
    Tokenise(programText);
    Compile();
}

void PSFunc::SetDomain(const std::vector<double>& bounds)
{
    domain = bounds;
    // Both lists are checked again on each change, so domain and range can be set in either order
    // and a bad one can be replaced later.
    boundsValid = BoundsValid(domain) && BoundsValid(range);
}

void PSFunc::SetRange(const std::vector<double>& bounds)
{
    range = bounds;
    boundsValid = BoundsValid(domain) && BoundsValid(range);
}

// Tokens are runs of characters between white space (any of PDF's six white
// space characters) and braces; each brace is a token of its own, and a "%"
// starts a comment to the end of the line.
void PSFunc::Tokenise(const wxString& text)
{
    // A text that is too long leaves no tokens, and Compile then marks the program as not
    // runnable.
    if (text.length() > MaxProgramLength)
        return;
    wxString current;
    bool inComment = false;
    // Neighbouring separators do not make empty tokens, which matters because Compile reads the
    // first character of a token.
    auto flush = [&]() {
        if (!current.empty())
            tokens.Add(current);
        current.clear();
    };
    for (const wxUniChar c : text)
    {
        if (inComment)
        {
            inComment = !(c == '\n' || c == '\r');
            continue;
        }
        if (IsPdfWhiteSpace(c))
        {
            flush();
        }
        else if (c == '%')
        {
            flush();
            inComment = true;
        }
        else if (c == '{' || c == '}')
        {
            flush();
            tokens.Add(wxString(c));
        }
        else
        {
            current += c;
        }
    }
    // The last token may end with the text instead of a separator.
    flush();
}

// Tokens, instructions and closing places share one index. In "{ dup 0 lt { neg } if }" the braces
// at 0 and 4 get the closing places 8 and 6. An error in the braces does not stop the loop but
// keeps the program from running.
void PSFunc::Compile()
{
    static const struct
    {
        const char* name;
        Op op;
    } operators[] = {
        {"abs", Op::Abs}, {"neg", Op::Neg}, {"add", Op::Add}, {"sub", Op::Sub}, {"mul", Op::Mul},
        {"div", Op::Div}, {"idiv", Op::Idiv}, {"mod", Op::Mod}, {"ceiling", Op::Ceiling},
        {"floor", Op::Floor}, {"round", Op::Round}, {"truncate", Op::Truncate}, {"sqrt", Op::Sqrt},
        {"sin", Op::Sin}, {"cos", Op::Cos}, {"atan", Op::Atan}, {"exp", Op::Exp}, {"ln", Op::Ln},
        {"log", Op::Log}, {"cvi", Op::Cvi}, {"cvr", Op::Cvr}, {"eq", Op::Eq}, {"ne", Op::Ne},
        {"ge", Op::Ge}, {"gt", Op::Gt}, {"le", Op::Le}, {"lt", Op::Lt}, {"and", Op::And},
        {"or", Op::Or}, {"xor", Op::Xor}, {"not", Op::Not}, {"bitshift", Op::Bitshift},
        {"dup", Op::Dup}, {"exch", Op::Exch}, {"pop", Op::Pop}, {"copy", Op::Copy},
        {"index", Op::Index}, {"roll", Op::Roll}, {"if", Op::If}, {"ifelse", Op::IfElse},
        {"{", Op::Open}, {"}", Op::Close},
    };

    program.resize(tokens.size());
    // An entry has a meaning only where the instruction opens a procedure; the others stay 0.
    closing.assign(tokens.size(), 0);
    std::vector<size_t> open;
    bool balanced = true;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const wxString& token = tokens[i];
        Instruction& in = program[i];
        for (const auto& entry : operators)
        {
            if (token == entry.name)
            {
                in.op = entry.op;
                break;
            }
        }
        if (in.op == Op::Open)
        {
            open.push_back(i);
            // Run calls itself once for each nested procedure, so this limit also bounds the depth
            // of its recursion.
            if (open.size() > static_cast<size_t>(MaxNesting))
                balanced = false;
            continue;
        }
        if (in.op == Op::Close)
        {
            if (open.empty())
            {
                balanced = false;
                continue;
            }
            closing[open.back()] = i;
            open.pop_back();
            continue;
        }
        // Operators are done at this point. A token that fits none of the forms below stays
        // Unknown, which fails only when Run reaches it, not in a branch that is skipped.
        if (in.op != Op::Unknown)
            continue;

        if (token == "true" || token == "false")
        {
            in.op = Op::Literal;
            in.literal = wxVariant(token == "true");
            continue;
        }
        // A whole number; one too large for 32 bits becomes a real, as in
        // PostScript.
        size_t digitsFrom = (token[0] == '+' || token[0] == '-') ? 1 : 0;
        // A sign alone is no number, since at least one digit must follow it.
        bool allDigits = token.length() > digitsFrom;
        for (size_t k = digitsFrom; k < token.length() && allDigits; ++k)
            allDigits = token[k] >= '0' && token[k] <= '9';
        // Up to 18 digits fit 64 bits without overflow; longer runs of digits are left to the
        // parsing of reals.
        if (allDigits && token.length() - digitsFrom <= 18)
        {
            int64_t value = 0;
            for (size_t k = digitsFrom; k < token.length(); ++k)
                value = value * 10 + (token[k].GetValue() - '0');
            if (token[0] == '-')
                value = -value;
            in.op = Op::Literal;
            if (value >= IntMin && value <= IntMax)
                in.literal = wxVariant(static_cast<long>(value));
            else
                in.literal = wxVariant(static_cast<double>(value));
            continue;
        }
        // A real: only the characters of a decimal number, so that the C
        // runtime's "inf", "nan" and hexadecimal forms are no numbers here.
        bool numberChars = true;
        bool hasDigit = false;
        for (const wxUniChar c : token)
        {
            hasDigit = hasDigit || (c >= '0' && c <= '9');
            numberChars = numberChars && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' ||
                                          c == ',' || c == 'e' || c == 'E');
        }
        double real = 0.0;
        // The digit test refuses tokens such as "-" or "e", and a value beyond the range of a
        // double is no literal.
        if (numberChars && hasDigit && ParseDouble(token, &real) && std::isfinite(real))
        {
            in.op = Op::Literal;
            in.literal = wxVariant(real);
        }
    }
    // A brace still open is as wrong as a surplus closing one. The test for tokens matters because
    // Evaluate looks at the first instruction.
    runnable = balanced && open.empty() && !tokens.empty();
}

bool PSFunc::Evaluate(std::vector<double>& values)
{
    if (!runnable || !boundsValid)
        return false;
    // The work is done on a copy, so a failure at any later step leaves the caller's values as
    // they were.
    std::vector<double> inputs = values;
    if (!ClipInto(inputs, domain))
        return false;
    if (inputs.size() > MaxStack)
        return false;
    stack.clear();
    for (const double v : inputs)
    {
        // Inputs are pushed in order, the last on top, and always as reals. A NaN passes through
        // the clipping unchanged and is stopped here.
        if (!PushDouble(v))
            return false;
    }

    bool ran = false;
    // An exception during the run counts as a failed program and does not reach the caller.
    try
    {
        // With outer braces the run covers what lies between them; without them it covers all
        // instructions.
        if (program[0].op == Op::Open)
            ran = Run(1, closing[0], 1);
        else
            ran = Run(0, program.size(), 0);
    }
    catch (...)
    {
        ran = false;
    }
    if (!ran)
        return false;

    std::vector<double> outputs;
    outputs.reserve(stack.size());
    for (const wxVariant& v : stack)
        outputs.push_back(VariantToDouble(v));
    // When a range is set, the number of values left on the stack must match its pairs, so a
    // program that leaves too many or too few fails.
    if (!ClipInto(outputs, range))
        return false;
    values = std::move(outputs);
    return true;
}

// Runs the instructions from first up to but not including end. On failure the stack keeps
// whatever was there, which does no harm as Evaluate clears it before the next run.
bool PSFunc::Run(size_t first, size_t end, int depth)
{
    for (size_t i = first; i < end; ++i)
    {
        const Instruction& in = program[i];
        switch (in.op)
        {
        case Op::Literal:
            if (!Push(in.literal))
                return false;
            break;
        case Op::Close:
            return true;
        case Op::Open:
        {
            // One procedure before "if", or two before "ifelse".
            const size_t end1 = closing[i];
            // In "{ neg } { dup } ifelse" with the first brace at 0, end1 is 2, the second brace
            // is at 3, end2 is 5 and the keyword is at 6. With a single procedure end2 equals end1
            // and the keyword follows it.
            const bool two = end1 + 1 < end && program[end1 + 1].op == Op::Open;
            const size_t end2 = two ? closing[end1 + 1] : end1;
            const size_t keyword = end2 + 1;
            // The keyword must lie within the same run, so a procedure cannot pair with an "if"
            // outside the one that encloses it.
            if (keyword >= end || program[keyword].op != (two ? Op::IfElse : Op::If))
                return false;
            if (stack.empty())
                return false;
            // Procedures are not pushed, so the condition is already on top when the opening brace
            // is reached. It is removed before the branch runs, which thus sees only the operands
            // below.
            const bool condition = Condition(stack.back());
            stack.pop_back();
            if (condition)
            {
                if (!Run(i + 1, end1, depth + 1))
                    return false;
            }
            else if (two)
            {
                if (!Run(end1 + 2, end2, depth + 1))
                    return false;
            }
            // The loop's own step then moves past the keyword.
            i = keyword;
            break;
        }
        default:
            if (!Apply(in.op))
                return false;
            break;
        }
    }
    return true;
}

bool PSFunc::Push(const wxVariant& value)
{
    if (stack.size() >= MaxStack)
        return false;
    stack.push_back(value);
    return true;
}

bool PSFunc::PushDouble(double value)
{
    // An infinity or a NaN is an undefined result: the program fails rather
    // than hand a meaningless colour on.
    if (!std::isfinite(value))
        return false;
    return Push(wxVariant(value));
}

// A result too large for an integer goes on as a real: 2147483647 1 add gives 2147483648.0.
bool PSFunc::PushInt(int64_t value)
{
    if (value < IntMin || value > IntMax)
        return PushDouble(static_cast<double>(value));
    return Push(wxVariant(static_cast<long>(value)));
}

// Operators with one operand, or with a stack layout of their own, return from the first switch;
// the rest take two operands below. Operands may already be gone when false is returned, so a
// failed program cannot be continued.
bool PSFunc::Apply(Op op)
{
    const size_t size = stack.size();
    switch (op)
    {
    case Op::Abs:
    case Op::Neg:
    case Op::Ceiling:
    case Op::Floor:
    case Op::Round:
    case Op::Truncate:
    case Op::Sqrt:
    case Op::Sin:
    case Op::Cos:
    case Op::Ln:
    case Op::Log:
    case Op::Cvi:
    case Op::Cvr:
    {
        if (size < 1 || !IsNumber(stack.back()))
            return false;
        const wxVariant a = stack.back();
        stack.pop_back();
        const double d = VariantToDouble(a);
        // Integers keep their type where the result is whole, and rounding leaves them as they
        // are. The sign changes are done in 64 bits, as the lowest integer has no positive partner
        // in 32. The remaining operators, such as sqrt and cvr, go on to the real branch.
        if (IsInt(a))
        {
            const int64_t n = IntOf(a);
            switch (op)
            {
            case Op::Abs: return PushInt(n < 0 ? -n : n);
            case Op::Neg: return PushInt(-n);
            case Op::Ceiling:
            case Op::Floor:
            case Op::Round:
            case Op::Truncate:
            case Op::Cvi: return Push(a);
            default: break;
            }
        }
        switch (op)
        {
        case Op::Abs: return PushDouble(std::fabs(d));
        case Op::Neg: return PushDouble(-d);
        case Op::Ceiling: return PushDouble(std::ceil(d));
        case Op::Floor: return PushDouble(std::floor(d));
        case Op::Round: return PushDouble(RoundHalfUp(d));
        case Op::Truncate: return PushDouble(std::trunc(d));
        // Undefined results need no test of their own: the root or logarithm of a negative number
        // is a NaN and the logarithm of 0 an infinity, and PushDouble refuses both.
        case Op::Sqrt: return PushDouble(std::sqrt(d));
        case Op::Sin: return PushDouble(SinDegrees(d));
        case Op::Cos: return PushDouble(CosDegrees(d));
        case Op::Ln: return PushDouble(std::log(d));
        case Op::Log: return PushDouble(std::log10(d));
        case Op::Cvr: return PushDouble(d);
        case Op::Cvi:
        {
            // 3.7 becomes 3 and -3.7 becomes -3, while 3e9 does not fit and fails.
            int32_t n = 0;
            return TakeInt(a, n) && PushInt(n);
        }
        default: return false;
        }
    }
    case Op::Not:
    {
        if (size < 1)
            return false;
        const wxVariant a = stack.back();
        stack.pop_back();
        // A boolean is negated logically and an integer bit by bit, so 5 gives -6; a real fails.
        if (IsBool(a))
            return Push(wxVariant(!a.GetBool()));
        if (IsInt(a))
            return PushInt(~IntOf(a));
        return false;
    }
    case Op::Dup:
        return size >= 1 && Push(wxVariant(stack.back()));
    case Op::Pop:
        if (size < 1)
            return false;
        stack.pop_back();
        return true;
    case Op::Exch:
        if (size < 2)
            return false;
        std::swap(stack[size - 1], stack[size - 2]);
        return true;
    case Op::Copy:
    {
        int32_t n = 0;
        if (size < 1 || !TakeInt(stack.back(), n))
            return false;
        stack.pop_back();
        // The count itself is already off the stack here. The sign is tested first because the
        // casts would turn a negative count into a huge one.
        if (n < 0 || static_cast<size_t>(n) > stack.size() || stack.size() + n > MaxStack)
            return false;
        const size_t from = stack.size() - n;
        // The elements are reached by index, since push_back may move the storage and end the life
        // of iterators. With a and b on the stack, 2 copy leaves a b a b.
        for (size_t k = 0; k < static_cast<size_t>(n); ++k)
            stack.push_back(wxVariant(stack[from + k]));
        return true;
    }
    case Op::Index:
    {
        int32_t n = 0;
        if (size < 1 || !TakeInt(stack.back(), n))
            return false;
        stack.pop_back();
        if (n < 0 || static_cast<size_t>(n) >= stack.size())
            return false;
        // Counting starts at the top with 0: on a b c, 2 index pushes a.
        return Push(wxVariant(stack[stack.size() - 1 - n]));
    }
    case Op::Roll:
    {
        int32_t n = 0;
        int32_t j = 0;
        if (size < 2 || !TakeInt(stack[size - 2], n) || !TakeInt(stack[size - 1], j))
            return false;
        stack.resize(size - 2);
        if (n < 0 || static_cast<size_t>(n) > stack.size())
            return false;
        if (n == 0)
            return true;
        // Whole turns are skipped, so a huge j costs no more than a small one.
        int64_t steps = static_cast<int64_t>(j) % n;
        if (steps < 0)
            steps += n;
        // On 1 2 3, a roll with n 3 and j 1 has one step and gives 3 1 2. With j -1 the remainder
        // -1 becomes 2 steps and gives 2 3 1.
        std::rotate(stack.end() - n, stack.end() - steps, stack.end());
        return true;
    }
    default:
        break;
    }

    // Operators of two operands.
    if (size < 2)
        return false;
    // The second operand is the one on top. Both are copied before the stack is shortened.
    const wxVariant a = stack[size - 2];
    const wxVariant b = stack[size - 1];
    stack.resize(size - 2);
    const bool ints = IsInt(a) && IsInt(b);
    switch (op)
    {
    case Op::Add:
        // The sum is formed in 64 bits, where two 32-bit operands cannot overflow; the same holds
        // for difference and product.
        return ints ? PushInt(int64_t{IntOf(a)} + IntOf(b)) : PushDouble(VariantToDouble(a) + VariantToDouble(b));
    case Op::Sub:
        return ints ? PushInt(int64_t{IntOf(a)} - IntOf(b)) : PushDouble(VariantToDouble(a) - VariantToDouble(b));
    case Op::Mul:
        return ints ? PushInt(int64_t{IntOf(a)} * IntOf(b)) : PushDouble(VariantToDouble(a) * VariantToDouble(b));
    // Division always gives a real, also for two integers: 6 3 div gives 2.0.
    case Op::Div:
        if (VariantToDouble(b) == 0.0)
            return false;
        return PushDouble(VariantToDouble(a) / VariantToDouble(b));
    case Op::Idiv:
    case Op::Mod:
    {
        int32_t dividend = 0;
        // The divisor must be an integer, but the dividend may be a real and is truncated: 7.9 2
        // idiv gives 3. This lets an input, which arrives as a real, be divided without cvi.
        if (!IsInt(b) || IntOf(b) == 0 || !TakeInt(a, dividend))
            return false;
        const int64_t divisor = IntOf(b);
        // The remainder takes the sign of the dividend, so -5 3 mod gives -2.
        if (op == Op::Mod)
            return PushInt(dividend % divisor);
        const int64_t quotient = dividend / divisor;
        // The one quotient beyond 32 bits (the lowest integer by -1).
        if (quotient > IntMax)
            return false;
        return PushInt(quotient);
    }
    case Op::Exp:
        if (!IsNumber(b))
            return false;
        // A negative base with a fractional exponent yields a NaN and so fails in PushDouble.
        return PushDouble(std::pow(VariantToDouble(a), VariantToDouble(b)));
    case Op::Atan:
    {
        if (!IsNumber(a) || !IsNumber(b))
            return false;
        const double num = VariantToDouble(a);
        const double den = VariantToDouble(b);
        if (num == 0.0 && den == 0.0)
            return false;
        // The arc tangent comes back between -180 and 180 and is moved to 0 up to 360: -1 0 atan
        // gives 270 instead of -90.
        double degrees = std::atan2(num, den) * 180.0 / Pi;
        if (degrees < 0)
            degrees += 360.0;
        return PushDouble(degrees);
    }
    case Op::Eq:
    case Op::Ne:
    {
        // Numbers are compared by value, so 1 and 1.0 are equal. Operands of different kinds, such
        // as a number and a boolean, are unequal rather than an error.
        bool equal = false;
        if (IsNumber(a) && IsNumber(b))
            equal = VariantToDouble(a) == VariantToDouble(b);
        else if (IsBool(a) && IsBool(b))
            equal = a.GetBool() == b.GetBool();
        return Push(wxVariant(op == Op::Eq ? equal : !equal));
    }
    case Op::Ge:
    case Op::Gt:
    case Op::Le:
    case Op::Lt:
    {
        if (!IsNumber(b))
            return false;
        const double x = VariantToDouble(a);
        const double y = VariantToDouble(b);
        const bool result = op == Op::Ge ? x >= y : op == Op::Gt ? x > y : op == Op::Le ? x <= y : x < y;
        return Push(wxVariant(result));
    }
    case Op::And:
    case Op::Or:
    case Op::Xor:
    {
        // The upper operand decides the kind of operation: a boolean makes it logical, an integer
        // bitwise. In the bitwise case a real below is truncated, so 6.9 3 and gives 2.
        if (IsBool(b))
        {
            const bool x = Condition(a);
            const bool y = b.GetBool();
            const bool result = op == Op::And ? (x && y) : op == Op::Or ? (x || y) : (x != y);
            return Push(wxVariant(result));
        }
        int32_t x = 0;
        if (!IsInt(b) || !TakeInt(a, x))
            return false;
        const uint32_t ux = static_cast<uint32_t>(x);
        const uint32_t uy = static_cast<uint32_t>(IntOf(b));
        const uint32_t bits = op == Op::And ? (ux & uy) : op == Op::Or ? (ux | uy) : (ux ^ uy);
        return PushInt(static_cast<int32_t>(bits));
    }
    case Op::Bitshift:
    {
        if (!ints)
            return false;
        const int32_t value = IntOf(a);
        const int32_t shift = IntOf(b);
        int32_t result = 0;
        // C++ does not define shifts by the full width or more, so those counts are handled apart.
        // A positive count shifts left, on unsigned bits so that reaching the sign bit is no
        // overflow: 1 31 gives the lowest integer. A negative count shifts right and keeps the
        // sign: -8 -1 gives -4, and from -32 on only 0 or -1 remains.
        if (shift >= 32)
            result = 0;
        else if (shift >= 0)
            result = static_cast<int32_t>(static_cast<uint32_t>(value) << shift);
        else if (shift > -32)
            result = value >> -shift;
        else
            result = value < 0 ? -1 : 0;
        return PushInt(result);
    }
    default:
        // "if"/"ifelse" without their procedures, or a token that is no
        // operator, number or boolean.
        return false;
    }
}
