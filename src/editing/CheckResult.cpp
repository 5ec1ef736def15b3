/*
 * Files message texts in three lists, one per severity, and guards them together with the links
 * status by a single mutex. A run empties everything with Reset, adds its texts and is then marked
 * valid; counting and reading single messages yield nothing before that. Once the result is valid,
 * SetLinksStatus keeps one further text in step with the state of the linked files.
 */
#include "CheckResult.h"

#include "TextTable.h"

#include <algorithm>

namespace
{

// The text and the severity of its list for each links status.
struct LinksText
{
    const char* key;
    int severity;
};

// Indexed by the links status, so the row order is tied to the numbers SetLinksStatus computes.
// Row 0 has no key: that status shows no text.
const LinksText linksTexts[] = {
    {nullptr, 0},
    {"NAVIG/LINKSOK", 4},
    {"NAVIG/LINKSERR", 1},
    {"NAVIG/LINKSERRMOREIMPO", 1},
    {"NAVIG/LINKSDATAERROR", 1},
    {"NAVIG/LINKSDATAERRORMOREIMPO", 1},
};

} // namespace

// Takes no lock itself: callers hold m_lock, which is not recursive.
std::vector<wxString>* CheckResult::ListOf(int severity)
{
    switch (severity)
    {
    case 1:
        return &m_errors;
    case 2:
        return &m_warnings;
    case 4:
        return &m_infos;
    default:
        return nullptr;
    }
}

const std::vector<wxString>* CheckResult::ListOf(int severity) const
{
    return const_cast<CheckResult*>(this)->ListOf(severity);
}

unsigned CheckResult::GetCount(int severity) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::vector<wxString>* list = ListOf(severity);
    if (!m_valid.load() || list == nullptr)
        return 0;
    return static_cast<unsigned>(list->size());
}

wxString CheckResult::GetMessage(int severity, unsigned index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::vector<wxString>* list = ListOf(severity);
    if (!m_valid.load() || list == nullptr || index >= list->size())
        return wxString();
    return (*list)[index];
}

bool CheckResult::AddMessage(int severity, const wxString& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<wxString>* list = ListOf(severity);
    if (list == nullptr || std::find(list->begin(), list->end(), text) != list->end())
        return false;
    list->push_back(text);
    return true;
}

// Returns a copy so that callers can walk the texts without the lock; the valid flag is not tested
// here.
std::vector<wxString> CheckResult::GetList(int severity) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::vector<wxString>* list = ListOf(severity);
    return list != nullptr ? *list : std::vector<wxString>();
}

wxString CheckResult::GetAllText(int severity) const
{
    wxString out;
    for (const wxString& text : GetList(severity))
        out << wxS("\n- ") << text;
    return out;
}

bool CheckResult::SetLinksStatus(int kind, bool moreImpositions)
{
    if (!m_valid.load())
        return false;
    // Kind 2 with more impositions gives 5, an error text; a kind other than 1, 2 or 4 leaves 0,
    // which only takes the old text away.
    int status = 0;
    if (kind == 1)
        status = moreImpositions ? 3 : 2;
    else if (kind == 2)
        status = moreImpositions ? 5 : 4;
    else if (kind == 4)
        status = 1;
    std::lock_guard<std::mutex> guard(m_lock);
    if (status == m_linksStatus)
        return false;
    const LinksText& old = linksTexts[m_linksStatus];
    if (old.key != nullptr)
    {
        std::vector<wxString>& list = *ListOf(old.severity);
        // The old entry is found by its text, so the key must still give the text that was added.
        const wxString text = GetTextForKey(wxString::FromUTF8(old.key));
        list.erase(std::remove(list.begin(), list.end(), text), list.end());
    }
    m_linksStatus = status;
    const LinksText& now = linksTexts[status];
    if (now.key != nullptr)
    {
        std::vector<wxString>& list = *ListOf(now.severity);
        const wxString text = GetTextForKey(wxString::FromUTF8(now.key));
        if (std::find(list.begin(), list.end(), text) == list.end())
            list.push_back(text);
    }
    return true;
}

int CheckResult::GetLinksStatus() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_linksStatus;
}

void CheckResult::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_infos.clear();
    m_warnings.clear();
    m_errors.clear();
    m_valid.store(false);
    m_linksStatus = 0;
}
