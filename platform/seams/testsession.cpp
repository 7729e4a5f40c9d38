/*
 * Plays the part of the person at the screen: callers queue answers beforehand, and each window
 * request takes one from the front of the queue for its kind. Message boxes, file dialogs, program
 * starts, URLs and end requests are logged by the same call that answers them, while modal dialogs
 * and pop-ups are taken and recorded in separate calls. Sessions nest through previous_, so they
 * must be destroyed in the reverse order of their creation.
 */
#include "platform/seams/testsession.h"

#include <utility>

namespace platform::seams {

namespace {
TestSession* g_current = nullptr;
}

// previous_ has to read g_current before the body overwrites it; otherwise the destructor could
// not bring the outer session back.
TestSession::TestSession() : previous_(g_current)
{
    g_current = this;
}

TestSession::~TestSession()
{
    g_current = previous_;
}

TestSession* TestSession::current()
{
    return g_current;
}

TestSession* TestSession::answering()
{
    return g_current && !g_current->realWindows() ? g_current : nullptr;
}

void TestSession::answerMessage(int result)
{
    messageAnswers_.push_back([result](const MessageRecord&) { return result; });
}

void TestSession::answerMessage(MessageHandler handler)
{
    messageAnswers_.push_back(std::move(handler));
}

void TestSession::setDefaultMessageAnswer(int result)
{
    defaultMessageAnswer_ = result;
}

void TestSession::answerModal(ModalHandler handler)
{
    modalAnswers_.push_back(std::move(handler));
}

void TestSession::answerModal(int result)
{
    modalAnswers_.push_back([result](QDialog*) { return result; });
}

void TestSession::answerPopup(PopupHandler handler)
{
    popupAnswers_.push_back({std::move(handler), {}});
}

void TestSession::answerPopup(const QString& entryText)
{
    popupAnswers_.push_back({{}, entryText});
}

std::optional<TestSession::PopupAnswer> TestSession::takePopupAnswer()
{
    if (popupAnswers_.empty())
        return std::nullopt;
    // Moved out first, because pop_front destroys the element.
    PopupAnswer answer = std::move(popupAnswers_.front());
    popupAnswers_.pop_front();
    return answer;
}

void TestSession::recordPopup(const PopupRecord& record)
{
    popups_.append(record);
}

void TestSession::setThrowOnEnd(bool on)
{
    throwOnEnd_ = on;
}

void TestSession::setProgramsStart(bool started)
{
    programsStart_ = started;
}

void TestSession::clearRecords()
{
    // Only the log is emptied: queued answers, the default answer and the switches stay in force.
    messages_.clear();
    modals_.clear();
    ends_.clear();
    programs_.clear();
    popups_.clear();
    fileDialogs_.clear();
    urls_.clear();
    beeps_ = 0;
}

int TestSession::onMessage(MessageRecord record)
{
    if (!messageAnswers_.empty()) {
        MessageHandler handler = std::move(messageAnswers_.front());
        // Off the queue before it runs, so a handler that raises another box gets the next answer;
        // that inner box is then logged first.
        messageAnswers_.pop_front();
        record.answer = handler(record);
    } else if (defaultMessageAnswer_) {
        // Tested for presence, not value, so a default of 0 still counts.
        record.answer = *defaultMessageAnswer_;
    } else {
        record.answer = defaultResult(record.buttons, record.defaultButton);
    }
    messages_.append(record);
    return record.answer;
}

TestSession::ModalHandler TestSession::takeModalAnswer()
{
    if (modalAnswers_.empty())
        return {};
    ModalHandler handler = std::move(modalAnswers_.front());
    modalAnswers_.pop_front();
    return handler;
}

qsizetype TestSession::recordModal(const ModalRecord& record)
{
    modals_.append(record);
    // The first dialog gets 0; nested dialogs append behind it, so the index holds until
    // clearRecords.
    return modals_.size() - 1;
}

void TestSession::setModalResult(qsizetype index, int result)
{
    modals_[index].result = result;
}

void TestSession::onEnd(int code)
{
    // Logged before the throw, so the code is kept either way.
    ends_.append(code);
    if (throwOnEnd_)
        throw ProgramEnded{code};
}

bool TestSession::onStart(const QString& program, const QStringList& args, const QString& folder)
{
    // An empty program name reports failure even with programsStart_ on, and is still logged.
    const bool started = programsStart_ && !program.isEmpty();
    programs_.append({program, args, folder, started});
    return started;
}

void TestSession::setUrlsOpen(bool opened)
{
    urlsOpen_ = opened;
}

bool TestSession::onOpenUrl(const QString& url)
{
    urls_.append(url);
    return urlsOpen_;
}

void TestSession::answerFileDialog(const QString& path)
{
    fileAnswers_.push_back(path);
}

QString TestSession::onFileDialog(const QString& caption, const QString& filter)
{
    QString answer;
    if (!fileAnswers_.empty()) {
        answer = fileAnswers_.front();
        fileAnswers_.pop_front();
    }
    fileDialogs_.append({caption, filter, answer});
    return answer;
}

}  // namespace platform::seams
