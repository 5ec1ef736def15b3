/*
 * The table is two parallel vectors: the id at position i of m_ids owns the answer at position i
 * of m_answers. Lookups are linear searches, and each change to the table touches both vectors
 * under one lock, so the positions stay matched. The free functions at the end forward to a single
 * static table.
 */
#include "RememberedAnswers.h"

#include <algorithm>

void RememberedAnswers::Set(int messageId, int answer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = std::find(m_ids.begin(), m_ids.end(), messageId);
    if (it != m_ids.end())
    {
        m_answers[static_cast<size_t>(it - m_ids.begin())] = answer;
        return;
    }
    m_ids.push_back(messageId);
    m_answers.push_back(answer);
}

bool RememberedAnswers::Find(int messageId, int* answer) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = std::find(m_ids.begin(), m_ids.end(), messageId);
    if (it == m_ids.end())
        return false;
    // A null answer turns the call into a plain test for presence.
    if (answer)
        *answer = m_answers[static_cast<size_t>(it - m_ids.begin())];
    return true;
}

void RememberedAnswers::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ids.clear();
    m_answers.clear();
}

void RememberedAnswers::Remove(int messageId)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = std::find(m_ids.begin(), m_ids.end(), messageId);
    if (it == m_ids.end())
        return;
    // The answer goes first: its position is computed from it, which the erase on m_ids
    // invalidates.
    m_answers.erase(m_answers.begin() + (it - m_ids.begin()));
    m_ids.erase(it);
}

int RememberedAnswers::GetKey(unsigned index) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return index < m_ids.size() ? m_ids[index] : -1;
}

int RememberedAnswers::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_ids.size());
}

std::vector<std::pair<int, int>> RememberedAnswers::GetPairs() const
{
    // The caller gets a copy made under the lock and can walk it while other threads change the
    // table.
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(m_ids.size());
    for (size_t i = 0; i < m_ids.size(); ++i)
        pairs.emplace_back(m_ids[i], m_answers[i]);
    return pairs;
}

RememberedAnswers& GetRememberedAnswers()
{
    // Built on the first call; the language makes that happen once even when threads race.
    static RememberedAnswers table;
    return table;
}

void SetRememberedAnswer(int messageId, int answer)
{
    GetRememberedAnswers().Set(messageId, answer);
}

void ClearRememberedAnswers()
{
    GetRememberedAnswers().Clear();
}

void RemoveRememberedAnswer(int messageId)
{
    GetRememberedAnswers().Remove(messageId);
}

int GetRememberedAnswerKey(unsigned index)
{
    return GetRememberedAnswers().GetKey(index);
}
