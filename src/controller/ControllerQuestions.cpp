/*
 * Keeps the installed question handler and the remembered-answer lookup behind one lock and passes
 * each question or message id on to them.
 */
#include "ControllerQuestions.h"

#include <mutex>

namespace
{
std::mutex handlerLock;
ControllerQuestionHandler questionHandler;
RememberedAnswerLookup rememberedLookup;
} // namespace

void SetControllerQuestionHandler(ControllerQuestionHandler handler)
{
    std::lock_guard<std::mutex> guard(handlerLock);
    questionHandler = std::move(handler);
}

int AskControllerQuestion(ControllerQuestion& question, int noAskAnswer)
{
    ControllerQuestionHandler handler;
    {
        // Only the copy is made under the lock. The handler may block on a box or ask again, which
        // would deadlock if handlerLock were still held.
        std::lock_guard<std::mutex> guard(handlerLock);
        handler = questionHandler;
    }
    if (!handler)
        return noAskAnswer;
    question.noAskAnswer = noAskAnswer;
    return handler(question);
}

void SetRememberedAnswerLookup(RememberedAnswerLookup lookup)
{
    std::lock_guard<std::mutex> guard(handlerLock);
    rememberedLookup = std::move(lookup);
}

int GetRememberedAnswer(int messageId)
{
    RememberedAnswerLookup lookup;
    {
        std::lock_guard<std::mutex> guard(handlerLock);
        lookup = rememberedLookup;
    }
    return lookup ? lookup(messageId) : 0;
}
