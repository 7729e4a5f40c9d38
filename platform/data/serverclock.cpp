/*
 * Holds one process-wide time behind a mutex; it starts out invalid, so serverNow() answers with
 * the machine's clock until setServerClock() stores a valid time.
 */
#include "platform/data/serverclock.h"

#include <QMutex>

namespace platform::data {

namespace {
QMutex& clockMutex()
{
    static QMutex m;
    return m;
}
QDateTime& fixedTime()
{
    static QDateTime t;
    return t;
}
}  // namespace

QDateTime serverNow()
{
    QMutexLocker lock(&clockMutex());
    return fixedTime().isValid() ? fixedTime() : QDateTime::currentDateTime();
}

void setServerClock(const QDateTime& fixed)
{
    QMutexLocker lock(&clockMutex());
    fixedTime() = fixed;
}

}  // namespace platform::data
