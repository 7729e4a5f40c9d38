#pragma once
// A start-up without a person, for smoke runs and benchmarks: the login dialog is filled with
// the login id and password taken from the environment and confirmed when it shows; the main
// window shown means success. Any other dialog or message box, or no main window within the
// time limit, is a failure: what it shows goes to stderr and the program ends non-zero.

#include <QObject>
#include <QString>

class QDialog;

class OffscreenRun : public QObject {
    Q_OBJECT
public:
    // Exit codes of a failed run.
    enum : int { NoLogin = 2, UnexpectedWindow = 3, TimedOut = 4 };

    // Reads (and removes from the environment) FENNROW_LOGIN_ID and FENNROW_PASSWORD. False,
    // with the reason on stderr, when either is missing.
    bool takeLoginFromEnvironment();
    // Watches the windows of the application from now on.
    void start(int timeoutMs);

    bool mainWindowShown() const { return mainShown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void logIn(QDialog* dialog);
    [[noreturn]] void fail(int code, const QString& text);

    QString loginId_;
    QString password_;
    bool mainShown_ = false;
};
