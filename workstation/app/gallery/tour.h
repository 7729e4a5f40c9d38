#pragma once
// A tour of the workstation's windows on the demo data, as a user meets them: the start-up
// with its login dialog, the main window, every registered window as it opens and filled,
// every other window the program opens (pickers, pick lists, dialogs, wait and alert boxes),
// every kind of message box and Qt's own dialogs. Each stop is handed to a visitor (the
// gallery takes a picture and runs the layout checks; the tests run the checks). The seams
// are answered by a test session, so nothing waits for a person.

#include "platform/seams/testsession.h"
#include "workstation/app/gallery/layoutcheck.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class frmMain;

namespace gallery {

struct Shot {
    QString window;       // the registered name (or the box's or dialog's name)
    QString state;        // "first": as it opens; "filled": with rows or a visit
    QString className;    // the form's class (classOf)
    QSize size;           // the main window's size
    QWidget* form = nullptr;     // the window the checks look at
    QWidget* picture = nullptr;  // what the picture shows (the main window for its children)
    Expectation expectation;
    double openMs = 0;    // from the command to the window shown
    // The message boxes answered while the window opened or was filled (for a box's own shot,
    // its record).
    QList<platform::seams::MessageRecord> boxes;
    // For a window of several pages: turns up each page in turn as its user does, calling back
    // with the page's name while it is up, and turns back the page that was up. Empty for a
    // window of one page.
    std::function<void(const std::function<void(const QString& page)>&)> pages;
};
using Visitor = std::function<void(const Shot&)>;

// The class of a window as the code names it, without its namespace: "frmPhamStock",
// "PickList".
QString classOf(const QWidget* window);

// Makes the demo data folder where this home's workstation looks for it and prepares it:
// `fnschema init DIR --demo` and `fndemo prepare DIR`, both from binDir, in this process's
// environment. Also gives the workstation an empty ODBC configuration (the embedded store).
// Returns what went wrong, empty when all went well.
QString prepareDemo(const QString& binDir);

// What the program holds at a moment: its widgets, its top-level windows, its timers and the
// connections made to the long-lived objects (the application, the main window, its client
// area and toolbar). Opening and closing a window must leave them as they were.
struct Counts {
    int widgets = 0;
    int windows = 0;
    int timers = 0;
    int connections = 0;
    bool operator==(const Counts&) const = default;
};
Counts counts(const frmMain* frame);
QString describe(const Counts& c);

class Tour {
public:
    Tour();
    ~Tour();
    Tour(const Tour&) = delete;
    Tour& operator=(const Tour&) = delete;

    // Runs the start-up: the login dialog is visited, then answered with the demo user
    // "zhangs" and password "1"; the main window is shown at `size`; the tour's patient is
    // registered for the filled states. False when no main window came or the patient's visit
    // could not be registered.
    bool start(QSize size, const Visitor& visit);
    void setSize(QSize size);
    QSize size() const { return size_; }
    frmMain* frame() const;

    static QStringList windowNames();
    // Opens the window as its command does, visits it and closes it again; each message box
    // answered while it opened is then shown and visited as "WINDOW:box" (state "box").
    // False when no window came.
    bool visitWindow(const QString& name, const Visitor& visit);
    // The windows that are not registered forms (the pickers, pick lists, dialogs the windows
    // open from their commands, the wait and alert boxes), by class.
    static QStringList dialogClasses();
    // Opens the window of that class on the demo as its opener does, visits it (and its
    // filled state where it has one) and closes it; each message box answered meanwhile is
    // then visited as "CLASS:box". False when no window of that class came.
    bool visitDialog(const QString& className, const Visitor& visit);
    void visitMainWindow(const Visitor& visit);
    void visitMessageBoxes(const Visitor& visit);
    void visitQtDialogs(const Visitor& visit);

    platform::seams::TestSession& session() { return session_; }

private:
    Shot shot(const QString& name, const QString& state, QWidget* form, QWidget* picture, double ms) const;
    void settle() const;
    void fillScreen(QWidget* window) const;
    // Shows the boxes answered since `from` of the session's records, each visited.
    void visitAnsweredBoxes(const QString& name, qsizetype from, const Visitor& visit);
    // Brings an open window into its filled state; false when it has none. `ms`: the time the
    // window took to show its data (its query; for the consultation screen the visit opened
    // and its history lists loaded, the doctor's typing and saving being no part of it).
    bool fill(const QString& name, QWidget* form, double& ms);
    static void fillRecord(QWidget* screen);
    // The rest of the visit on the consultation screen: a prescription of ten drug lines,
    // saved; treatment items, an examination and a laboratory request, saved when `save`.
    void fillPrescription(QWidget* screen);
    void fillTreatment(QWidget* screen, bool save);
    void fillRequests(QWidget* screen, bool save);
    // The saved prescription taken up again as the next one: 历史处方, the newest
    // double-clicked, 全选, 导入.
    void reusePrescription(QWidget* screen);
    bool fillByCommand(QWidget* form) const;
    // The next picker (a drug's batches, the priced items) answered as its user does: Down
    // `down` times in its list, then Enter.
    void answerPicker(int down);
    // Takes back an answer no picker came for; true when there was one.
    bool takeUnusedAnswer();

    platform::seams::TestSession session_;
    QPointer<frmMain> frame_;
    QSize size_;
    QString visitNo_;
    bool visitWritten_ = false;  // the visit's record and orders are saved
};

}  // namespace gallery
