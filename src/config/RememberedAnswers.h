#pragma once

#include <mutex>
#include <utility>
#include <vector>

// The answers the user asked message boxes to keep: pairs of a message id and
// the message-box result code to give without asking, in the order they were
// first remembered. One table for the whole process, shared by every
// controller and message box; its own lock makes every member safe from any
// thread.
class RememberedAnswers
{
public:
    RememberedAnswers() = default;
    virtual ~RememberedAnswers() = default;
    RememberedAnswers(const RememberedAnswers&) = delete;
    RememberedAnswers& operator=(const RememberedAnswers&) = delete;

    // Replaces the answer of an id already in the table, else appends the pair.
    void Set(int messageId, int answer);
    // True and the answer when the id is in the table.
    bool Find(int messageId, int* answer) const;
    void Clear();
    // Removes the id's pair; nothing when the id is not in the table.
    void Remove(int messageId);
    // The message id of the pair at the index, -1 beyond the count.
    int GetKey(unsigned index) const;

    int GetCount() const;
    // The (id, answer) pairs in table order.
    std::vector<std::pair<int, int>> GetPairs() const;

private:
    mutable std::mutex m_lock;
    std::vector<int> m_ids;
    std::vector<int> m_answers;
};

// The one table of the process.
RememberedAnswers& GetRememberedAnswers();
void SetRememberedAnswer(int messageId, int answer);
void ClearRememberedAnswers();
void RemoveRememberedAnswer(int messageId);
int GetRememberedAnswerKey(unsigned index);
