#include "platform/seams/testsession.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>

namespace platform::seams {

namespace {
TestSession* g_current = nullptr;
}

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
    popupAnswers_.push_back(std::move(handler));
}

void TestSession::answerPopup(const QString& entryText)
{
    popupAnswers_.push_back([entryText](QMenu* menu) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator() && action->text() == entryText)
                return action;
        return nullptr;
    });
}

QAction* TestSession::onPopup(QMenu* menu)
{
    PopupRecord record{menu->objectName(), menu->title(), {}, {}, {}};
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        record.entries.append(action->text());
        if (!action->isEnabled())
            record.disabledEntries.append(action->text());
    }
    QAction* chosen = nullptr;
    if (!popupAnswers_.empty()) {
        PopupHandler handler = std::move(popupAnswers_.front());
        popupAnswers_.pop_front();
        chosen = handler(menu);
    }
    // As with a real menu, only a visible, enabled entry can be chosen.
    if (chosen && (!chosen->isVisible() || !chosen->isEnabled()))
        chosen = nullptr;
    record.chosen = chosen ? chosen->text() : QString();
    popups_.append(record);
    if (chosen)
        chosen->trigger();
    return chosen;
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
        messageAnswers_.pop_front();
        record.answer = handler(record);
    } else if (defaultMessageAnswer_) {
        record.answer = *defaultMessageAnswer_;
    } else {
        record.answer = defaultResult(record.buttons, record.defaultButton);
    }
    messages_.append(record);
    return record.answer;
}

int TestSession::onModal(QDialog* dialog)
{
    ModalRecord record{dialog->objectName(), QString::fromLatin1(dialog->metaObject()->className()),
                       dialog->windowTitle(), QDialog::Rejected};
    // The record is kept before the handler runs, so that dialogs opened from inside
    // it are recorded after this one.
    const qsizetype index = modals_.size();
    modals_.append(record);

    QPointer<QDialog> guard(dialog);
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    int result = QDialog::Rejected;
    if (!modalAnswers_.empty()) {
        ModalHandler handler = std::move(modalAnswers_.front());
        modalAnswers_.pop_front();
        result = handler(dialog);
        if (guard && guard->isVisible())
            guard->done(result);
    } else {
        dialog->reject();
        if (guard && guard->isVisible())
            guard->hide();
        result = guard ? guard->result() : int(QDialog::Rejected);
    }
    if (guard && guard->isVisible())
        guard->hide();
    modals_[index].result = result;
    return result;
}

void TestSession::onEnd(int code)
{
    ends_.append(code);
    if (throwOnEnd_)
        throw ProgramEnded{code};
}

bool TestSession::onStart(const QString& program, const QStringList& args, const QString& folder)
{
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
