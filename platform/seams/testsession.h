#pragma once
// Test mode of the seams: while a TestSession lives, message boxes, modal dialogs,
// ending the program and starting programs are answered from its queues and
// recorded, so that a form runs end to end offscreen and nothing blocks.

#include "platform/seams/messages.h"
#include "platform/seams/programs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QDialog;
class QMenu;
class QAction;

namespace platform::seams {

struct MessageRecord {
    Icon icon;
    QString title;  // the title shown (the application's when none was given)
    QString text;
    Buttons buttons;
    DefaultButton defaultButton;
    int answer;
};

struct ModalRecord {
    QString objectName;
    QString className;
    QString windowTitle;
    int result;
};

struct PopupRecord {
    QString objectName;
    QString title;
    QStringList entries;          // texts of the visible entries, separators left out
    QStringList disabledEntries;  // those of them shown disabled
    QString chosen;               // text of the entry chosen, empty for none
};

struct FileDialogRecord {
    QString caption;
    QString filter;
    QString answer;  // empty: cancelled
};

struct ProgramRecord {
    QString program;
    QStringList args;
    QString workingFolder;
    bool started;
};

class TestSession {
public:
    // Receives the dialog (shown, not modal), may fill its widgets or accept it, and
    // returns the result code that showModal returns.
    using ModalHandler = std::function<int(QDialog*)>;
    // Receives the box as it would be shown and returns the button's result.
    using MessageHandler = std::function<int(const MessageRecord&)>;

    TestSession();
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    // The session installed now, or null in production.
    static TestSession* current();
    // The session that answers windows in place of a person: none in production, or when
    // the session shows them for real.
    static TestSession* answering();

    // Message boxes take the queued answers in order; when the queue is empty, the
    // default answer, and without one the result of the box's default button.
    void answerMessage(int result);
    void answerMessage(MessageHandler handler);
    void setDefaultMessageAnswer(int result);

    // Modal dialogs take the queued handlers in order; with none queued the dialog is
    // rejected.
    void answerModal(ModalHandler handler);
    void answerModal(int result);

    // Pop-up menus take the queued choices in order: a handler returning the entry to
    // choose (null for none), or the text of the entry. With none queued, no choice.
    using PopupHandler = std::function<QAction*(QMenu*)>;
    void answerPopup(PopupHandler handler);
    void answerPopup(const QString& entryText);

    // File dialogs take the queued paths in order (an empty path cancels); with none queued
    // the dialog is cancelled.
    void answerFileDialog(const QString& path);

    // Message boxes, modal dialogs, pop-up menus and file dialogs show for real, for a driver
    // that answers them with input events; the session still records programs started, URLs
    // opened, beeps and the end of the program (and keeps them from happening).
    void setRealWindows(bool on) { realWindows_ = on; }
    bool realWindows() const { return realWindows_; }

    // endProgram throws ProgramEnded instead of returning.
    void setThrowOnEnd(bool on);
    // What startProgram reports (true unless set).
    void setProgramsStart(bool started);
    // What openUrl reports (true unless set).
    void setUrlsOpen(bool opened);

    const QList<MessageRecord>& messages() const { return messages_; }
    const QList<ModalRecord>& modals() const { return modals_; }
    const QList<PopupRecord>& popups() const { return popups_; }
    const QList<int>& endRequests() const { return ends_; }
    const QList<ProgramRecord>& programs() const { return programs_; }
    const QList<FileDialogRecord>& fileDialogs() const { return fileDialogs_; }
    const QStringList& openedUrls() const { return urls_; }
    int beeps() const { return beeps_; }

    int pendingMessageAnswers() const { return int(messageAnswers_.size()); }
    int pendingModalAnswers() const { return int(modalAnswers_.size()); }

    void clearRecords();

    // Used by the seams. A modal dialog is recorded before its handler runs (and gets its
    // result after); a popup answer holds a handler or, without one, the entry's text.
    struct PopupAnswer {
        PopupHandler handler;
        QString entryText;
    };
    int onMessage(MessageRecord record);
    ModalHandler takeModalAnswer();
    qsizetype recordModal(const ModalRecord& record);
    void setModalResult(qsizetype index, int result);
    std::optional<PopupAnswer> takePopupAnswer();
    void recordPopup(const PopupRecord& record);
    void onEnd(int code);
    bool onStart(const QString& program, const QStringList& args, const QString& folder);
    void onBeep() { ++beeps_; }
    bool onOpenUrl(const QString& url);
    QString onFileDialog(const QString& caption, const QString& filter);

private:
    TestSession* previous_;
    std::deque<MessageHandler> messageAnswers_;
    std::optional<int> defaultMessageAnswer_;
    std::deque<ModalHandler> modalAnswers_;
    bool throwOnEnd_ = false;
    bool programsStart_ = true;
    QList<MessageRecord> messages_;
    QList<ModalRecord> modals_;
    QList<int> ends_;
    std::deque<PopupAnswer> popupAnswers_;
    QList<PopupRecord> popups_;
    QList<ProgramRecord> programs_;
    std::deque<QString> fileAnswers_;
    QList<FileDialogRecord> fileDialogs_;
    int beeps_ = 0;
    bool urlsOpen_ = true;
    bool realWindows_ = false;
    QStringList urls_;
};

}  // namespace platform::seams
