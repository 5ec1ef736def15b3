#include "NumberText.h"

#include "LengthUnit.h"
#include "LocaleLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <locale.h>
#include <stdlib.h>

namespace
{

std::atomic<wxUint32>& LocaleDecimalSeparator()
{
    static std::atomic<wxUint32> separator{'.'};
    return separator;
}

// The locale's separator when it is neither of the two that every reader
// accepts anyway; 0 otherwise.
wxUniChar ForeignDecimalSeparator()
{
    const wxUniChar separator = GetLocaleDecimalSeparator();
    if (separator == '.' || separator == ',' || separator == 0)
        return 0;
    return separator;
}

void ReplaceForeignSeparator(wxString& text)
{
    const wxUniChar separator = ForeignDecimalSeparator();
    if (separator != 0)
        text.Replace(wxString(separator), ".");
}

void RemoveUnitSeparator(wxString& text)
{
    const wxString separator = GetUnitSeparatorInForce();
    if (!separator.empty())
        text.Replace(separator, "");
}

// Stored and shown numbers carry a point whatever decimal separator the C
// runtime's locale gave them.
void UsePointAsSeparator(wxString& text)
{
    text.Replace(",", ".");
    ReplaceForeignSeparator(text);
}

// Each nesting of parentheses or chained operator takes a few stack frames;
// a typed or file-supplied text can be long, and the hot-folder thread must
// not overflow its stack on a hostile control file. Deeper texts fail.
constexpr int MaxEvaluationDepth = 1000;

// Longest run of digits and points read as one operand.
constexpr size_t MaxOperandLength = 111;

int OperatorLevel(char c)
{
    switch (c)
    {
    case '+':
    case '-':
        return 1;
    case '/':
    case '*':
    case '%':
        return 2;
    default:
        return 0;
    }
}

int FindSplit(const char* text, int level)
{
    if (text == nullptr)
        return -2;
    const int length = static_cast<int>(std::strlen(text));
    int depth = 0;
    bool sawOperator = false;
    for (int i = length - 1; i >= 0; --i)
    {
        const char c = text[i];
        if (c == ')')
            ++depth;
        else if (c == '(')
            --depth;
        else if (depth == 0)
        {
            const int opLevel = OperatorLevel(c);
            if (opLevel != 0)
            {
                sawOperator = true;
                if (opLevel == level)
                    return i;
            }
        }
    }
    return sawOperator ? -1 : -2;
}

size_t DigitAndPointRun(const char* text)
{
    size_t n = 0;
    while (text[n] != '\0' && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.'))
        ++n;
    return n;
}

double ApplyDoubleOperator(char op, double a, double b, bool& ok)
{
    switch (op)
    {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        if (b == 0.0)
        {
            ok = false;
            return a;
        }
        return a / b;
    case '%':
    {
        const double ra = std::floor(a + 0.5);
        const double rb = std::floor(b + 0.5);
        if (rb == 0.0 || !std::isfinite(ra) || !std::isfinite(rb))
        {
            ok = false;
            return a;
        }
        // fmod is exact and keeps the sign of a, like the integer remainder;
        // a zero remainder is a plain zero, as an integer one is, not -0.
        return std::fmod(ra, rb) + 0.0;
    }
    default:
        ok = false;
        return a;
    }
}

int ApplyIntOperator(char op, int a, int b, bool& ok)
{
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    switch (op)
    {
    case '+':
        return static_cast<int>(ua + ub);
    case '-':
        return static_cast<int>(ua - ub);
    case '*':
        return static_cast<int>(ua * ub);
    case '/':
        if (b == 0)
        {
            ok = false;
            return a;
        }
        // The one quotient outside the range wraps like the other operators
        // instead of trapping.
        if (a == std::numeric_limits<int>::min() && b == -1)
            return a;
        return a / b;
    case '%':
        if (b == 0)
        {
            ok = false;
            return a;
        }
        if (b == -1)
            return 0;
        return a % b;
    default:
        ok = false;
        return a;
    }
}

// Where the evaluators split their text. FindSplit walks the whole text for
// every call, and an expression calls it once per nesting level: a long text
// nested deeply cost its depth times its length. The index answers the same
// question for any part of the text in logarithmic time. A part always ends
// at a position of the original text; the operator at i stands outside
// parentheses of the part [begin, end) exactly when the ")" minus "(" counts
// of the text from i on and from end on are equal.
class SplitIndex
{
public:
    explicit SplitIndex(const char* text)
    {
        const int length = static_cast<int>(std::strlen(text));
        m_suffixDepth.assign(static_cast<std::size_t>(length) + 1, 0);
        for (int i = length - 1; i >= 0; --i)
        {
            const char c = text[i];
            m_suffixDepth[static_cast<std::size_t>(i)] =
                m_suffixDepth[static_cast<std::size_t>(i) + 1] +
                (c == ')' ? 1 : (c == '(' ? -1 : 0));
            const int opLevel = OperatorLevel(c);
            if (opLevel != 0)
                m_operators[opLevel - 1].emplace_back(m_suffixDepth[static_cast<std::size_t>(i)],
                                                      i);
        }
        for (auto& list : m_operators)
            std::sort(list.begin(), list.end());
    }

    // FindSplit on the part [begin, end) of the text.
    int Find(int begin, int end, int level) const
    {
        const int depth = m_suffixDepth[static_cast<std::size_t>(end)];
        bool sawOperator = false;
        for (int opLevel = 1; opLevel <= 2; ++opLevel)
        {
            const int p = Rightmost(m_operators[opLevel - 1], depth, begin, end);
            if (p < 0)
                continue;
            if (opLevel == level)
                return p;
            sawOperator = true;
        }
        return sawOperator ? -1 : -2;
    }

private:
    // The last operator of the list at that depth within [begin, end), -1 for
    // none. The list is ordered by depth, then position.
    static int Rightmost(const std::vector<std::pair<int, int>>& list, int depth, int begin,
                         int end)
    {
        auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(depth, end));
        if (it == list.begin())
            return -1;
        --it;
        return it->first == depth && it->second >= begin ? it->second : -1;
    }

    std::vector<int> m_suffixDepth;
    // Per operator level: (depth, position) of every operator.
    std::vector<std::pair<int, int>> m_operators[2];
};

// The part of the text [begin, end) always has its terminating zero at end:
// the evaluators cut the text in place as they go, right part first.

// The part inside "(...)": the first and the last character dropped,
// whatever the last one is.
int InsideParentheses(char* text, int begin, int& end)
{
    if (end - begin <= 1)
        return end;
    --end;
    text[end] = '\0';
    return begin + 1;
}

double EvaluateTermAt(char* text, const SplitIndex& index, int begin, int end, int level, bool& ok,
                      int unit, int depth)
{
    if (depth > MaxEvaluationDepth)
    {
        ok = false;
        return 0.0;
    }
    const int p = index.Find(begin, end, level);
    if (p == -1)
        return EvaluateTermAt(text, index, begin, end, level + 1, ok, unit, depth + 1);
    if (p == -2)
    {
        if (text[begin] == '(')
        {
            const int inner = InsideParentheses(text, begin, end);
            return EvaluateTermAt(text, index, inner, end, 0, ok, unit, depth + 1);
        }
        double value = 0.0;
        ok = ReadNumberWithUnit(text + begin, unit, &value) && ok;
        return value;
    }
    const char op = text[p];
    const double right = EvaluateTermAt(text, index, p + 1, end, level + 1, ok, unit, depth + 1);
    text[p] = '\0';
    const double left = EvaluateTermAt(text, index, begin, p, level, ok, unit, depth + 1);
    return ApplyDoubleOperator(op, left, right, ok);
}

int EvaluateIntTermAt(char* text, const SplitIndex& index, int begin, int end, int level, bool& ok,
                      int depth)
{
    if (depth > MaxEvaluationDepth)
    {
        ok = false;
        return 0;
    }
    const int p = index.Find(begin, end, level);
    if (p == -1)
        return EvaluateIntTermAt(text, index, begin, end, level + 1, ok, depth + 1);
    if (p == -2)
    {
        if (text[begin] == '(')
        {
            const int inner = InsideParentheses(text, begin, end);
            return EvaluateIntTermAt(text, index, inner, end, 0, ok, depth + 1);
        }
        int value = 0;
        ok = ReadIntNumber(text + begin, &value) && ok;
        return value;
    }
    const char op = text[p];
    const int right = EvaluateIntTermAt(text, index, p + 1, end, level + 1, ok, depth + 1);
    text[p] = '\0';
    const int left = EvaluateIntTermAt(text, index, begin, p, level, ok, depth + 1);
    return ApplyIntOperator(op, left, right, ok);
}

} // namespace

void SetLocaleDecimalSeparator(wxUniChar separator)
{
    LocaleDecimalSeparator().store(separator == 0 ? wxUint32('.') : separator.GetValue());
}

wxUniChar GetLocaleDecimalSeparator()
{
    return wxUniChar(LocaleDecimalSeparator().load());
}

void FormatDouble(wxString& out, double value, int decimals, bool trimZeros, int shrinkLimit)
{
    if (decimals < 0)
    {
        out = FormatDoubleLocked("%f", value);
    }
    else
    {
        double scale = 1.0;
        for (int i = 0; i < decimals; ++i)
            scale *= 10.0;
        double rounded = std::floor(value * scale + 0.5) / scale;
        // Beyond the precision of a double the scale overflows; the value
        // then has no digits left to round.
        if (!std::isfinite(rounded) && std::isfinite(value))
            rounded = value;
        double magnitude = 1.0;
        while (decimals > 0 && shrinkLimit >= 0 && std::fabs(rounded) / magnitude > 1.0)
        {
            --decimals;
            --shrinkLimit;
            magnitude *= 10.0;
        }
        out = FormatDoubleLocked(wxString::Format("%%.%if", decimals), rounded);
    }
    UsePointAsSeparator(out);
    if (trimZeros && out.Find('.') != wxNOT_FOUND)
    {
        while (out.EndsWith("0"))
            out.RemoveLast();
        if (out.EndsWith("."))
            out.RemoveLast();
    }
    if (out == "-0")
        out = "0";
}

wxString FormatDoubleTrim(double value, int decimals)
{
    wxString out;
    FormatDouble(out, value, decimals, true, -1);
    return out;
}

wxString FormatDoubleAll(const double& value)
{
    wxString out = FormatDoubleLocked("%#f", value);
    while (out.EndsWith("0"))
        out.RemoveLast();
    UsePointAsSeparator(out);
    return out;
}

bool ParseDouble(wxString text, double* value)
{
    if (value == nullptr)
        return false;
    *value = 0.0;
    if (text.empty())
        return false;
    text.Replace(",", ".");
    ReplaceForeignSeparator(text);
    double parsed = 0.0;
    if (ParseDoubleLocked(text, &parsed))
    {
        *value = parsed;
        return true;
    }
    // The C runtime of a comma locale reads only commas.
    text.Replace(".", ",");
    if (ParseDoubleLocked(text, &parsed))
    {
        *value = parsed;
        return true;
    }
    return false;
}

bool IsOutOfRangeNumber(const wxString& text)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    trimmed.Replace(",", ".");
    const std::string bytes = trimmed.utf8_string();
    if (bytes.empty())
        return false;
    // In the C locale, as the stored numbers are written.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    errno = 0;
    const double value = c ? strtod_l(bytes.c_str(), &end, c) : std::strtod(bytes.c_str(), &end);
    if (end == bytes.c_str() || *end != '\0')
        return false;
    // An underflow to 0 is a fine length.
    return !std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0);
}

bool IsFiniteLength(double value, int unit)
{
    // A length is largest as a number in points (72 to the inch).
    return std::isfinite(value) && std::isfinite(ConvertUnit(value, unit, UnitPoint));
}

std::string ToEvaluatorText(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (const wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        // 0x1A (substitute) is no digit, operator or suffix character, and a
        // zero must not cut the text short.
        bytes += (code == 0 || code > 0xFF) ? '\x1A' : static_cast<char>(code);
    }
    return bytes;
}

bool EvaluateExpression(double* out, const wxString& text, int unit)
{
    if (out == nullptr || text.empty())
        return false;
    wxString copy = text;
    copy.Replace(" ", "");
    RemoveUnitSeparator(copy);
    copy.Replace(",", ".");
    std::string bytes = ToEvaluatorText(copy);
    bool ok = true;
    *out = EvaluateTerm(bytes.data(), 0, ok, unit);
    return ok;
}

bool ParseLengthText(wxString& text, double* value, int unit, bool nonNegative)
{
    if (value == nullptr)
        return false;
    if (unit == UnitPercent)
        text.Replace("%", " ");
    text.Replace(",", ".");
    ReplaceForeignSeparator(text);
    text.Replace(" ", "");
    RemoveUnitSeparator(text);
    if (text.empty())
        return false;
    std::string bytes = ToEvaluatorText(text);
    bool ok = true;
    *value = EvaluateTerm(bytes.data(), 0, ok, unit);
    if (!ok)
        return false;
    // An overflow to infinity, or infinity minus infinity, is no length.
    if (!std::isfinite(*value) || std::fabs(*value) > 1e11)
        return false;
    if (nonNegative && *value < 0)
        return false;
    text = FormatDoubleLocked("%.10f", *value);
    UsePointAsSeparator(text);
    return true;
}

bool EvaluateIntExpression(int* out, const wxString& text)
{
    if (out == nullptr || text.empty())
        return false;
    std::string bytes = ToEvaluatorText(text);
    bool ok = true;
    *out = EvaluateIntTerm(bytes.data(), 0, ok);
    return ok;
}

double EvaluateTerm(char* text, int level, bool& ok, int unit)
{
    if (text == nullptr)
    {
        ok = false;
        return 0.0;
    }
    const SplitIndex index(text);
    return EvaluateTermAt(text, index, 0, static_cast<int>(std::strlen(text)), level, ok, unit, 0);
}

int EvaluateIntTerm(char* text, int level, bool& ok)
{
    if (text == nullptr)
    {
        ok = false;
        return 0;
    }
    const SplitIndex index(text);
    return EvaluateIntTermAt(text, index, 0, static_cast<int>(std::strlen(text)), level, ok, 0);
}

int FindSplitOperator(const char* text, int level)
{
    return FindSplit(text, level);
}

int FindSplitIntOperator(const char* text, int level)
{
    // Both evaluators share one operator table of characters and levels.
    return FindSplit(text, level);
}

bool ReadNumberWithUnit(const char* text, int unit, double* value)
{
    if (text == nullptr || value == nullptr)
        return false;
    *value = 0.0;
    const size_t run = DigitAndPointRun(text);
    if (run == 0)
        return text[0] == '\0';
    if (run > MaxOperandLength)
        return false;

    double result = 0.0;
    size_t i = 0;
    for (; i < run && text[i] != '.'; ++i)
        result = result * 10.0 + (text[i] - '0');
    while (i < run && text[i] == '.')
        ++i;
    double divisor = 1.0;
    for (; i < run; ++i)
    {
        // A point after fraction digits (1.2.3) gives no sound number.
        if (text[i] == '.')
        {
            *value = result;
            return false;
        }
        divisor *= 10.0;
        result += (text[i] - '0') / divisor;
    }
    *value = result;

    if (text[run] == '\0')
        return true;
    if (unit == UnitNone)
        return false;
    for (int code = 0; code < UnitCodeCount; ++code)
    {
        if (MatchUnitSuffix(text, static_cast<int>(run), GetPlainUnitSuffixBytes(code)))
        {
            ConvertUnitInPlace(value, code, unit);
            return true;
        }
    }
    return false;
}

bool ReadIntNumber(const char* text, int* value)
{
    if (text == nullptr || value == nullptr)
        return false;
    *value = 0;
    const size_t run = DigitAndPointRun(text);
    if (run == 0)
        return text[0] == '\0';
    int64_t result = 0;
    for (size_t i = 0; i < run; ++i)
    {
        if (text[i] == '.')
            return false;
        result = result * 10 + (text[i] - '0');
        // A number beyond the 32-bit range is no page number.
        if (result > std::numeric_limits<int>::max())
            return false;
    }
    *value = static_cast<int>(result);
    return true;
}
